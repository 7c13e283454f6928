/*
 * Turns the choice of output format into the object that writes the arrays, and supplies the C
 * text and name checks around it. A format inherits defaults that accept the planned arrays and
 * add nothing after the last one, so it overrides only what differs. The alignment and section
 * reach the source in two halves that must agree: the macro block defines MAROVEX_PLACE, and the
 * declarator of a placed array uses it, so the block has to come first in the output. The rest
 * maps option words to enum values and back, and escapes text that goes between double quotes.
 */
#include "SourceFormat.h"

#include "ArrayFormat.h"
#include "CoffFormat.h"
#include "IncbinFormat.h"
#include "StringFormat.h"

#include <utility>

namespace marovex {

bool SourceFormat::plan(const std::vector<PlannedArray> &, Message *)
{
    return true;
}

std::string SourceFormat::epilogue(bool) const
{
    return {};
}

std::string SourceFormat::tableSource(const std::string &table, const std::vector<TableEntry> &entries) const
{
    return tableDefinition(table, entries, false);
}

// Only an object file depends on the machine. Array leaves the switch by break, so the last return
// serves it and also any value outside the enumerators.
std::unique_ptr<SourceFormat> makeSourceFormat(OutputFormat format, bool cppOutput,
                                               const ArrayPlacement &placement, CoffMachine machine)
{
    switch (format) {
    case OutputFormat::Coff:
        return std::make_unique<CoffFormat>(machine, placement);
    case OutputFormat::String:
        return std::make_unique<StringFormat>(cppOutput, placement);
    case OutputFormat::Incbin:
        return std::make_unique<IncbinFormat>(placement);
    case OutputFormat::Array:
        break;
    }
    return std::make_unique<ArrayFormat>(cppOutput, placement);
}

// The result stops after the brackets, so the caller adds the initializer or the semicolon. For x
// in C++ with placement it is: extern "C" MAROVEX_PLACE const unsigned char x[]
std::string arrayDeclarator(const std::string &identifier, bool cppOutput, bool placed)
{
    return std::string(cppOutput ? "extern \"C\" " : "") + (placed ? "MAROVEX_PLACE " : "")
        + "const unsigned char " + identifier + "[]";
}

// The alignment comes first: C++ takes alignas only at the start of a
// declaration, and every compiler takes a GNU attribute or __declspec after it.
std::string placementMacros(const ArrayPlacement &placement)
{
    if (!placement.isSet())
        return {};
    // MAROVEX_PLACE expands to both macros below, so the one that was not asked for is still
    // defined, as nothing.
    std::string macros;
    if (placement.align > 0) {
        const std::string n = std::to_string(placement.align);
        // MSVC keeps __cplusplus at 199711L unless told otherwise, so _MSVC_LANG is what shows its
        // real language level.
        macros += "#if defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))\n"
                  "#define MAROVEX_ALIGN alignas(" + n + ")\n"
                  "#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L\n"
                  "#define MAROVEX_ALIGN _Alignas(" + n + ")\n"
                  "#elif defined(_MSC_VER)\n"
                  "#define MAROVEX_ALIGN __declspec(align(" + n + "))\n"
                  "#else\n"
                  "#define MAROVEX_ALIGN __attribute__((aligned(" + n + ")))\n"
                  "#endif\n";
    } else {
        macros += "#define MAROVEX_ALIGN\n";
    }
    if (!placement.section.empty()) {
        // The name goes between quotes unescaped, which relies on the characters
        // validSectionName() admits.
        const std::string &name = placement.section;
        if (isMachOSectionName(name)) {
            macros += "#if defined(__APPLE__)\n"
                      "#define MAROVEX_SECTION __attribute__((section(\"" + name + "\")))\n"
                      "#else\n" + machOSectionRefusal(name) + "#endif\n";
        } else {
            macros += "#if defined(_MSC_VER) && !defined(__GNUC__)\n"
                      "#pragma section(\"" + name + "\", read)\n"
                      "#define MAROVEX_SECTION __declspec(allocate(\"" + name + "\"))\n"
                      "#else\n"
                      "#define MAROVEX_SECTION __attribute__((section(\"" + name + "\")))\n"
                      "#endif\n";
        }
    } else {
        macros += "#define MAROVEX_SECTION\n";
    }
    return macros + "#define MAROVEX_PLACE MAROVEX_ALIGN MAROVEX_SECTION\n\n";
}

std::string machOSectionRefusal(const std::string &section)
{
    return "#error \"The section " + section
        + " is a Mach-O segment,section name: generate this file with a section name for this target.\"\n";
}

bool validAlignment(int n)
{
    // A power of two shares no bit with the number below it: 64 & 63 is 0, but 48 & 47 is 32. The
    // lower bound goes first because 0 would pass the bit test.
    return n >= 1 && n <= 4096 && (n & (n - 1)) == 0;
}

namespace {

// The characters that every assembler (GNU as and LLVM's, on ELF, COFF and
// Mach-O, for every processor) reads as part of a section's name, quoted or
// not: none of them starts a comment or a new statement, or ends the name.
bool isPlainSectionName(const std::string &name)
{
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
              || c == '$'))
            return false;
    }
    return !name.empty();
}

} // namespace

bool isMachOSectionName(const std::string &name)
{
    // The first comma splits the name, so a second one lands in the section part and is refused
    // there, as is an empty part. "__DATA,__const" gives 6 and 7 bytes and passes.
    const size_t comma = name.find(',');
    if (comma == std::string::npos)
        return false;
    // Mach-O keeps at most 16 bytes of each.
    const std::string segment = name.substr(0, comma);
    const std::string section = name.substr(comma + 1);
    return segment.size() <= 16 && section.size() <= 16 && isPlainSectionName(segment)
        && isPlainSectionName(section);
}

bool validSectionName(const std::string &name)
{
    return isPlainSectionName(name) || isMachOSectionName(name);
}

namespace {

// The names marovexc's options take.
const std::pair<OutputFormat, const char *> kFormatNames[] = {
    {OutputFormat::Array, "array"},
    {OutputFormat::String, "string"},
    {OutputFormat::Incbin, "incbin"},
    {OutputFormat::Coff, "coff"},
};
const std::pair<CoffMachine, const char *> kMachineNames[] = {
    {CoffMachine::X64, "x64"},
    {CoffMachine::X86, "x86"},
    {CoffMachine::Arm64, "arm64"},
};

template<typename Value, size_t Count>
std::string nameIn(const std::pair<Value, const char *> (&names)[Count], Value value)
{
    for (const auto &entry : names) {
        if (entry.first == value)
            return entry.second;
    }
    // A value not in the table gets the first entry's name, so the order of the tables matters.
    return names[0].second;
}

// The match is exact, case included. Without one, *value keeps what the caller put there.
template<typename Value, size_t Count>
bool valueIn(const std::pair<Value, const char *> (&names)[Count], const std::string &name, Value *value)
{
    for (const auto &entry : names) {
        if (name == entry.second) {
            *value = entry.first;
            return true;
        }
    }
    return false;
}

} // namespace

std::string outputFormatName(OutputFormat format)
{
    return nameIn(kFormatNames, format);
}

bool outputFormatFromName(const std::string &name, OutputFormat *format)
{
    return valueIn(kFormatNames, name, format);
}

std::string coffMachineName(CoffMachine machine)
{
    return nameIn(kMachineNames, machine);
}

bool coffMachineFromName(const std::string &name, CoffMachine *machine)
{
    return valueIn(kMachineNames, name, machine);
}

std::string quotedContent(const std::string &text, bool cLiteral)
{
    std::string escaped;
    escaped.reserve(text.size() + 16);
    for (const char c : text) {
        // Where char is signed, a byte beyond ASCII would be negative and count as a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || (cLiteral && c == '?')) {
            escaped += '\\';
            escaped += c;
        } else if (byte < 0x20 || byte == 0x7F || (cLiteral && byte > 0x7F)) {
            // Always three digits, so a digit that follows in the text is not read as part of the
            // escape. Byte 0xE9 gives 3, 5 and 1: \351. The array has no terminating zero, hence
            // the explicit length 4.
            const char octal[] = {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)),
                                  char('0' + (byte & 7))};
            escaped.append(octal, 4);
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string cStringContent(const std::string &text)
{
    return quotedContent(text, true);
}

void replaceAll(std::string &text, const std::string &what, const std::string &with)
{
    // The search resumes after the inserted text, so a replacement that contains what is not
    // replaced again. An empty what would match at every position and never end the loop.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace marovex

/*
 * Chooses and configures the object that writes a run's arrays, and builds the text that formats
 * share: the header's lines, the array declarators and the placement macros. A run's options go
 * through formatTakes(), which can refuse with a reason; makeSourceFormat() has no way to refuse
 * and builds something for whatever it is given, so the question has to come first. For a target,
 * it settles the placement before it constructs the format, then attaches the readers that the
 * header needs. Arrays opened with MAROVEX_PLACE compile only after the text of placementMacros(),
 * so a format has to derive both from the same ArrayPlacement.
 */
#include "formats/SourceFormat.h"

#include "formats/ArrayFormat.h"
#include "formats/AvrFormat.h"
#include "formats/CoffFormat.h"
#include "formats/IncbinFormat.h"
#include "formats/StringFormat.h"

#include <algorithm>
#include <utility>

namespace marovex {

// The default has nothing to lay out in advance, so it accepts an empty list as well and leaves
// *error untouched.
bool SourceFormat::plan(const std::vector<PlannedArray> &, Error *)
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

std::string SourceFormat::headerBlock(const std::string &name, const std::string &identifier,
                                      std::int64_t length) const
{
    // The array is declared without a bound, so sizeof does not work on it where the header is
    // included; the macro carries the length instead. For _logo_png and 5 bytes it reads "#define
    // _logo_png_length 5".
    return "// " + name
        + " - Static cast to \"const char*\" when you want to use with strxxx functions\n"
          "extern const unsigned char "
        + identifier + "[];\n#define " + identifier + "_length " + std::to_string(length) + "\n\n";
}

std::string SourceFormat::tableHeaderTop() const
{
    return tableIncludes();
}

std::string SourceFormat::tableDeclarations(const std::string &table, size_t count) const
{
    // The namespace has to be spelled out: inside the class the bare name finds this method, which
    // would then call itself without end.
    return marovex::tableDeclarations(table, count);
}

std::string SourceFormat::tableAccessors(const std::string &table, size_t count) const
{
    // Qualified for the same reason as in tableDeclarations().
    return marovex::tableAccessors(table, count);
}

namespace {

// The ESP8266 faults on a byte load from flash, and so on any char access
// to these arrays: the readers load the aligned word around a byte. The
// volatile load keeps the compiler from narrowing it back to a byte load.
const char kWordReaders[] =
    "#include <stddef.h>\n"
    "#include <stdint.h>\n"
    "\n"
    "#ifndef MAROVEX_WORD_READERS\n"
    "#define MAROVEX_WORD_READERS\n"
    "/* The arrays below are in flash, 4-byte aligned. The ESP8266 reads flash only\n"
    "   in aligned 32-bit words and faults on a byte access, so read them through\n"
    "   these (on the ESP32 plain reads work too):\n"
    "     uint8_t b = marovex_word_byte(_logo_png, i);\n"
    "     marovex_word_copy(buffer, _logo_png, offset, count); */\n"
    "static inline uint8_t marovex_word_byte(const unsigned char *data, size_t offset)\n"
    "{\n"
    "\tconst uintptr_t at = (uintptr_t)(data + offset);\n"
    "\tconst uint32_t word = *(const volatile uint32_t *)(at & ~(uintptr_t)3);\n"
    "\treturn (uint8_t)(word >> (8 * (at & 3)));\n"
    "}\n"
    "\n"
    "/* count bytes of data from offset on, into to, a word at a time. */\n"
    "static inline void marovex_word_copy(void *to, const unsigned char *data, size_t offset, size_t count)\n"
    "{\n"
    "\tunsigned char *out = (unsigned char *)to;\n"
    "\tuintptr_t at = (uintptr_t)(data + offset);\n"
    "\twhile (count > 0) {\n"
    "\t\tuint32_t word = *(const volatile uint32_t *)(at & ~(uintptr_t)3);\n"
    "\t\tunsigned skip = (unsigned)(at & 3);\n"
    "\t\tword >>= 8 * skip;\n"
    "\t\tfor (; skip < 4 && count > 0; ++skip, --count, ++at) {\n"
    "\t\t\t*out++ = (unsigned char)word;\n"
    "\t\t\tword >>= 8;\n"
    "\t\t}\n"
    "\t}\n"
    "}\n"
    "#endif\n"
    "\n";

std::unique_ptr<SourceFormat> formatFor(OutputFormat format, bool cppOutput, const ArrayPlacement &placement,
                                        CoffMachine machine)
{
    switch (format) {
    case OutputFormat::Coff:
        return std::make_unique<CoffFormat>(machine, placement);
    case OutputFormat::String:
        return std::make_unique<StringFormat>(cppOutput, placement);
    case OutputFormat::Incbin:
        return std::make_unique<IncbinFormat>(placement);
    // Leaves the switch instead of returning, so the return below also covers a value outside the
    // enumeration and no path ends without an object.
    case OutputFormat::Array:
        break;
    }
    return std::make_unique<ArrayFormat>(cppOutput, placement);
}

} // namespace

ArrayPlacement targetPlacement(Target target, const ArrayPlacement &asked)
{
    ArrayPlacement placement = asked;
    // Raises a smaller request and keeps a larger one: 0 and 2 become 4, 16 stays 16. The word
    // readers round an address down to a multiple of 4, so with this alignment the load for the
    // first byte does not begin before the array.
    if (target == Target::Esp8266 || target == Target::Esp32)
        placement.align = std::max(4, placement.align);
    if (target == Target::Esp8266 && placement.section.empty())
        placement.section = ".irom.text";
    return placement;
}

std::unique_ptr<SourceFormat> makeSourceFormat(OutputFormat format, bool cppOutput,
                                               const ArrayPlacement &asked, CoffMachine machine, Target target)
{
    // AVR leaves before targetPlacement(), so the asked placement and the machine play no part
    // here. Any format but String gets array pieces; Coff must already have been turned away by
    // formatTakes().
    if (target == Target::Avr) {
        const bool string = format == OutputFormat::String;
        // The pieces are C arrays inside a function of the file's name.
        std::unique_ptr<SourceFormat> pieces = string
            ? std::unique_ptr<SourceFormat>(std::make_unique<StringFormat>(false, ArrayPlacement{1, {}}))
            : std::make_unique<ArrayFormat>(false, ArrayPlacement{1, {}});
        // The pieces are built as plain C whatever the output is; only the wrapper learns of
        // cppOutput. It takes over ownership of the pieces.
        auto avr = std::make_unique<AvrFormat>(std::move(pieces), cppOutput, string);
        return avr;
    }
    const ArrayPlacement placement = targetPlacement(target, asked);
    std::unique_ptr<SourceFormat> made = formatFor(format, cppOutput, placement, machine);
    // Both ESP targets get the readers, so code written with them builds for either chip. For
    // other targets headerTop() stays as the format's constructor left it.
    if (target == Target::Esp8266 || target == Target::Esp32)
        made->setHeaderTop(kWordReaders);
    return made;
}

bool formatTakes(OutputFormat format, const FormatUse &use, Error *error)
{
    switch (format) {
    case OutputFormat::Coff:
        return CoffFormat::takes(use, error);
    case OutputFormat::Incbin:
        return IncbinFormat::takes(use, error);
    case OutputFormat::Array:
    case OutputFormat::String:
        break;
    }
    return true;
}

bool formatTakes(OutputFormat format, Target target, const FormatUse &use, Error *error)
{
    // Without a target only the format's own rules count, and this is the one way by which Coff
    // can be accepted.
    if (target == Target::Any)
        return formatTakes(format, use, error);
    if (format == OutputFormat::Coff) {
        *error = Error::usage(EngineText::tr("--target %1 needs a C or C++ source: choose --format array, string or "
                                             "incbin").arg(targetName(target)));
        return false;
    }
    // Coff has been refused by now, so AvrFormat sees source formats only. The ESP targets fall
    // through to the general rules, which judge the placement as asked, before targetPlacement()
    // adds to it.
    if (target == Target::Avr)
        return AvrFormat::takes(format, use, error);
    return formatTakes(format, use, error);
}

// Ends before the initializer, which the caller appends. In C++ a const array at namespace scope
// has internal linkage by default; the extern "C" in front also makes it external, so other
// sources can link to it. With both flags set, _logo_png gives: extern "C" MAROVEX_PLACE const
// unsigned char _logo_png[]
std::string arrayDeclarator(const std::string &identifier, bool cppOutput, bool placed)
{
    return std::string(cppOutput ? "extern \"C\" " : "") + (placed ? "MAROVEX_PLACE " : "")
        + "const unsigned char " + identifier + "[]";
}

// The alignment comes first: C++ takes alignas only at the start of a
// declaration, and every compiler takes a GNU attribute or __declspec after it.
std::string placementMacros(const ArrayPlacement &placement)
{
    // MAROVEX_PLACE stays undefined in this case, so arrays must then be opened with placed false.
    if (!placement.isSet())
        return {};
    std::string macros;
    if (placement.align > 0) {
        const std::string n = std::to_string(placement.align);
        // The choice is left to the compiler of the generated source, so the same lines serve C
        // and C++. MSVC keeps __cplusplus at 199711L by default, hence the second test on
        // _MSVC_LANG.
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
        // Defined as nothing rather than left out, because MAROVEX_PLACE names it either way and
        // an unknown word would remain in the declaration.
        macros += "#define MAROVEX_ALIGN\n";
    }
    if (!placement.section.empty()) {
        const std::string &name = placement.section;
        // Such a name means something to Apple's toolchain only, so any other build stops at an
        // #error.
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
    // Both parts are defined on every path that reaches this line. With align 8 and no section,
    // MAROVEX_PLACE expands to the alignment alone.
    return macros + "#define MAROVEX_PLACE MAROVEX_ALIGN MAROVEX_SECTION\n\n";
}

std::string machOSectionRefusal(const std::string &section)
{
    // The closing line feed is required: placementMacros() appends "#endif" directly, and a
    // directive needs a line of its own.
    return "#error \"The section " + section
        + " is a Mach-O segment,section name: generate this file with a section name for this target.\"\n";
}

} // namespace marovex

#include "formats/SourceFormat.h"

#include "formats/ArrayFormat.h"
#include "formats/CoffFormat.h"
#include "formats/IncbinFormat.h"
#include "formats/StringFormat.h"

#include <utility>

namespace marovex {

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
    std::string macros;
    if (placement.align > 0) {
        const std::string n = std::to_string(placement.align);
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

} // namespace marovex

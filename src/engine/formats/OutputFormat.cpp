/*
 * Holds the rules for what a user may ask of the output (file name, alignment, section name) and
 * the tables that turn formats, machines and targets into option names and back. The validators
 * only judge their input. Each pair of name functions shares one table through nameIn() and
 * valueIn(), so a new value needs just one new row to work in both directions.
 */
#include "OutputFormat.h"

#include "Naming.h"
#include "Paths.h"
#include "formats/CoffFormat.h"
#include "text/Text.h"

#include <utility>

namespace marovex {

bool outputNamedForFormat(OutputFormat format, const std::string &output, const std::string &shownOutput,
                          Error *error)
{
    // Object output has naming rules of its own; the check below is for the formats that write
    // source text.
    if (format == OutputFormat::Coff)
        return CoffFormat::outputNamed(output, shownOutput, error);
    if (lowerCaseExtension(output) == "obj") {
        *error = Error::usage(EngineText::tr("the output \"%1\" is named as an object file: give --format coff, or name it .c "
                                  "or .cpp")
                       .arg(shownText(shownOutput)));
        return false;
    }
    return true;
}

bool validAlignment(int n)
{
    // A power of two has a single bit set, so n & (n - 1) clears it: 16 & 15 is 0, while 24 & 23
    // is 16. The test n >= 1 comes first because 0 would pass the bit test.
    return n >= 1 && n <= 4096 && (n & (n - 1)) == 0;
}

namespace {

// The characters that every assembler (GNU as and LLVM's, on ELF, COFF and
// Mach-O, for every processor) reads as part of a section's name, quoted or
// not: none of them starts a comment or a new statement, or ends the name.
bool isPlainSectionName(const std::string &name)
{
    for (const char c : name) {
        if (!(isAsciiIdentifierCharacter(c) || c == '.' || c == '$'))
            return false;
    }
    // An empty name passes the loop untouched and is refused here, which also refuses a missing
    // half in isMachOSectionName().
    return !name.empty();
}

} // namespace

bool isMachOSectionName(const std::string &name)
{
    // Splits at the first comma: "__DATA,__const" gives 6 and 7 bytes. A second comma stays in the
    // section half and fails there as not plain.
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
const std::pair<Target, const char *> kTargetNames[] = {
    {Target::Any, "any"},
    {Target::Avr, "avr"},
    {Target::Esp8266, "esp8266"},
    {Target::Esp32, "esp32"},
    {Target::CortexM, "cortex-m"},
};

template<typename Value, size_t Count>
std::string nameIn(const std::pair<Value, const char *> (&names)[Count], Value value)
{
    for (const auto &entry : names) {
        if (entry.first == value)
            return entry.second;
    }
    // A value without a row gets the first row's name.
    return names[0].second;
}

// Names match exactly, case included. On false, *value is left as it was.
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

std::string targetName(Target target)
{
    return nameIn(kTargetNames, target);
}

bool targetFromName(const std::string &name, Target *target)
{
    return valueIn(kTargetNames, name, target);
}

} // namespace marovex

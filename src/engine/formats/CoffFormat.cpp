#include "formats/CoffFormat.h"

#include "Naming.h"
#include "Paths.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace marovex {

namespace {

constexpr std::uint32_t kFileHeaderSize = 20;
constexpr std::uint32_t kSectionHeaderSize = 40;
constexpr std::uint32_t kSymbolSize = 18;
constexpr int kShortNameSize = 8;

// Section characteristics: initialized data, readable (not writable, not
// code), and the alignment as log2 + 1 in bits 20 to 23.
constexpr std::uint32_t kInitializedData = 0x00000040;
constexpr std::uint32_t kMemoryRead = 0x40000000;

constexpr std::uint16_t kSectionAbsolute = 0xFFFF; // IMAGE_SYM_ABSOLUTE
constexpr std::uint8_t kClassExternal = 2;
constexpr std::uint8_t kClassStatic = 3;
// @feat.00's value: bit 0 says that the object holds no code that would
// break safe exception handlers (/SAFESEH), which is true of pure data.
constexpr std::uint32_t kFeatureSafeSeh = 1;

std::uint16_t machineCode(CoffMachine machine)
{
    switch (machine) {
    case CoffMachine::X86:
        return 0x014C;
    case CoffMachine::Arm64:
        return 0xAA64;
    case CoffMachine::X64:
        break;
    }
    return 0x8664;
}

std::uint32_t alignmentFlag(int alignment)
{
    std::uint32_t log = 0;
    while ((1 << log) < alignment)
        ++log;
    return (log + 1) << 20;
}

void put16(std::string &out, std::uint16_t value)
{
    out += char(value & 0xFF);
    out += char(value >> 8);
}

void put32(std::string &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += char((value >> shift) & 0xFF);
}

// A name of up to eight bytes stands in its field; a longer one goes to the
// string table and the field holds its offset, as symbols (four zero bytes,
// then the offset) and sections ("/" and the offset in decimal) spell it.
class StringTable
{
public:
    std::string symbolName(const std::string &name)
    {
        if (name.size() <= kShortNameSize)
            return name + std::string(size_t(kShortNameSize) - name.size(), '\0');
        std::string field(4, '\0');
        put32(field, add(name));
        return field;
    }

    std::string sectionName(const std::string &name)
    {
        if (name.size() <= kShortNameSize)
            return name + std::string(size_t(kShortNameSize) - name.size(), '\0');
        const std::string field = '/' + std::to_string(add(name));
        return field + std::string(size_t(kShortNameSize) - field.size(), '\0');
    }

    std::string bytes() const
    {
        std::string table;
        put32(table, std::uint32_t(4 + m_strings.size()));
        return table + m_strings;
    }

private:
    std::uint32_t add(const std::string &name)
    {
        const auto known = m_offsets.find(name);
        if (known != m_offsets.end())
            return known->second;
        const std::uint32_t offset = std::uint32_t(4 + m_strings.size());
        m_strings += name;
        m_strings += '\0';
        m_offsets.emplace(name, offset);
        return offset;
    }

    std::string m_strings;
    std::map<std::string, std::uint32_t> m_offsets;
};

} // namespace

CoffFormat::CoffFormat(CoffMachine machine, const ArrayPlacement &placement)
    : m_machine(machine)
    , m_alignment(std::max(16, placement.align))
    , m_section(placement.section.empty() ? std::string(".rdata") : placement.section)
{
}

bool CoffFormat::takes(const FormatUse &use, Error *error)
{
    if (use.table) {
        *error = Error::usage(EngineText::tr("a COFF object holds no table; choose a source format for --table"));
        return false;
    }
    if (isMachOSectionName(use.placement.section)) {
        *error = Error::usage(EngineText::tr("the section name %1 is a Mach-O segment,section name, which a COFF object "
                                  "cannot take")
                       .arg(quotedPath(use.placement.section)));
        return false;
    }
    return true;
}

bool CoffFormat::outputNamed(const std::string &output, const std::string &shownOutput, Error *error)
{
    if (lowerCaseExtension(output) == "c" || isCppOutput(output)) {
        *error = Error::usage(EngineText::tr("a COFF object is no C or C++ source: name the output .obj, not \"%1\"")
                       .arg(shownText(shownOutput)));
        return false;
    }
    return true;
}

bool CoffFormat::plan(const std::vector<PlannedArray> &arrays, Error *error)
{
    // The section follows the headers, and the symbol table follows the
    // section: all of it must lie within 32-bit offsets.
    const std::uint64_t limit = 0xFFFFFFFFull - kFileHeaderSize - kSectionHeaderSize;
    const std::string prefix = m_machine == CoffMachine::X86 ? "_" : "";
    std::uint64_t offset = 0;
    m_symbols.clear();
    m_symbols.reserve(arrays.size());
    // The section's symbol spells a long name as symbols do, and refers to
    // the same string as the section's header.
    StringTable names;
    if (!arrays.empty()) {
        m_sectionName = names.sectionName(m_section);
        m_sectionSymbolName = names.symbolName(m_section);
    }
    for (const PlannedArray &array : arrays) {
        // The section is laid out before any byte is read.
        const std::int64_t size = array.size;
        offset = (offset + std::uint64_t(m_alignment) - 1) / std::uint64_t(m_alignment) * std::uint64_t(m_alignment);
        if (std::uint64_t(size) + 1 > limit) {
            *error = Error::input(EngineText::tr("Cannot put %1 into a COFF object: it is 4 GiB or larger, and "
                                          "COFF sizes are 32-bit")
                               .arg(quotedPath(array.path)));
            return false;
        }
        if (offset + std::uint64_t(size) + 1 > limit) {
            *error = Error::input(EngineText::tr("Cannot put %1 into the COFF object: with the files before it, "
                                          "the object would reach 4 GiB, and COFF offsets are 32-bit")
                               .arg(quotedPath(array.path)));
            return false;
        }
        m_symbols.push_back({names.symbolName(prefix + array.identifier), std::uint32_t(offset), size});
        offset += std::uint64_t(size) + 1;
    }
    m_sectionSize = std::uint32_t(offset);
    m_strings = names.bytes();
    m_next = 0;
    m_written = 0;
    return true;
}

// An object file is written also when it holds no arrays.
std::string CoffFormat::prologue(bool) const
{
    const bool hasSection = !m_symbols.empty();
    const std::uint32_t sections = hasSection ? 1 : 0;
    const std::uint32_t symbols = (m_machine == CoffMachine::X86 ? 1 : 0) + (hasSection ? 2 : 0) + std::uint32_t(m_symbols.size());
    const std::uint32_t rawData = kFileHeaderSize + sections * kSectionHeaderSize;

    std::string header;
    put16(header, machineCode(m_machine));
    put16(header, std::uint16_t(sections));
    put32(header, 0); // time stamp: none, so the bytes depend on the inputs alone
    put32(header, rawData + m_sectionSize);
    put32(header, symbols);
    put16(header, 0); // no optional header in an object
    put16(header, 0); // characteristics
    if (hasSection) {
        header += m_sectionName;
        put32(header, 0); // virtual size
        put32(header, 0); // virtual address
        put32(header, m_sectionSize);
        put32(header, rawData);
        put32(header, 0); // relocations
        put32(header, 0); // line numbers
        put16(header, 0);
        put16(header, 0);
        put32(header, kInitializedData | kMemoryRead | alignmentFlag(m_alignment));
    }
    return header;
}

// The section was laid out with the sizes measured when planning.
bool CoffFormat::open(const std::string &, const std::string &, std::int64_t size, std::string *text)
{
    const Symbol &symbol = m_symbols.at(size_t(m_next++));
    if (size != symbol.size)
        return false;
    *text = std::string(size_t(symbol.offset - m_written), '\0');
    m_written = symbol.offset;
    m_arrayEnd = symbol.offset + std::uint64_t(size);
    return true;
}

char *CoffFormat::format(const unsigned char *bytes, std::int64_t count, char *out)
{
    if (m_written + std::uint64_t(count) > m_arrayEnd)
        return nullptr;
    std::memcpy(out, bytes, size_t(count));
    m_written += std::uint64_t(count);
    return out + count;
}

std::int64_t CoffFormat::formattedCapacity(std::int64_t count) const
{
    return count;
}

bool CoffFormat::close(std::int64_t, std::string *text)
{
    if (m_written != m_arrayEnd)
        return false;
    m_written += 1;
    *text = std::string(1, '\0');
    return true;
}

std::string CoffFormat::epilogue(bool) const
{
    std::string table;
    const auto symbol = [&table](const std::string &field, std::uint32_t value, std::uint16_t section, std::uint8_t storageClass,
                                 std::uint8_t auxiliaries) {
        table += field;
        put32(table, value);
        put16(table, section);
        put16(table, 0); // type: not a function
        table += char(storageClass);
        table += char(auxiliaries);
    };
    if (m_machine == CoffMachine::X86)
        symbol(std::string("@feat.00"), kFeatureSafeSeh, kSectionAbsolute, kClassStatic, 0);
    if (!m_symbols.empty()) {
        symbol(m_sectionSymbolName, 0, 1, kClassStatic, 1);
        // Its auxiliary record: length, relocations, line numbers, checksum,
        // number and selection, padded to a symbol's size.
        std::string auxiliary;
        put32(auxiliary, m_sectionSize);
        put16(auxiliary, 0);
        put16(auxiliary, 0);
        put32(auxiliary, 0);
        put16(auxiliary, 0);
        auxiliary += std::string(size_t(kSymbolSize) - auxiliary.size(), '\0');
        table += auxiliary;
    }
    for (const Symbol &array : m_symbols)
        symbol(array.nameField, array.offset, 1, kClassExternal, 0);
    return table + m_strings;
}

} // namespace marovex

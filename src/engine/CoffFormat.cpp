#include "CoffFormat.h"

#include "EngineText.h"
#include "FilePaths.h"

#include <QHash>
#include <QtEndian>

#include <cstring>

namespace {

constexpr quint32 kFileHeaderSize = 20;
constexpr quint32 kSectionHeaderSize = 40;
constexpr quint32 kSymbolSize = 18;
constexpr int kShortNameSize = 8;

// Section characteristics: initialized data, readable (not writable, not
// code), and the alignment as log2 + 1 in bits 20 to 23.
constexpr quint32 kInitializedData = 0x00000040;
constexpr quint32 kMemoryRead = 0x40000000;

constexpr quint16 kSectionAbsolute = 0xFFFF; // IMAGE_SYM_ABSOLUTE
constexpr quint8 kClassExternal = 2;
constexpr quint8 kClassStatic = 3;
// @feat.00's value: bit 0 says that the object holds no code that would
// break safe exception handlers (/SAFESEH), which is true of pure data.
constexpr quint32 kFeatureSafeSeh = 1;

quint16 machineCode(CoffMachine machine)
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

quint32 alignmentFlag(int alignment)
{
    quint32 log = 0;
    while ((1 << log) < alignment)
        ++log;
    return (log + 1) << 20;
}

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// A name of up to eight bytes stands in its field; a longer one goes to the
// string table and the field holds its offset, as symbols (four zero bytes,
// then the offset) and sections ("/" and the offset in decimal) spell it.
class StringTable
{
public:
    QByteArray symbolName(const QByteArray &name)
    {
        if (name.size() <= kShortNameSize)
            return name + QByteArray(kShortNameSize - name.size(), '\0');
        QByteArray field(4, '\0');
        put32(field, add(name));
        return field;
    }

    QByteArray sectionName(const QByteArray &name)
    {
        if (name.size() <= kShortNameSize)
            return name + QByteArray(kShortNameSize - name.size(), '\0');
        const QByteArray field = '/' + QByteArray::number(add(name));
        return field + QByteArray(kShortNameSize - field.size(), '\0');
    }

    QByteArray bytes() const
    {
        QByteArray table;
        put32(table, quint32(4 + m_strings.size()));
        return table + m_strings;
    }

private:
    quint32 add(const QByteArray &name)
    {
        const auto known = m_offsets.constFind(name);
        if (known != m_offsets.constEnd())
            return *known;
        const quint32 offset = quint32(4 + m_strings.size());
        m_strings += name;
        m_strings += '\0';
        m_offsets.insert(name, offset);
        return offset;
    }

    QByteArray m_strings;
    QHash<QByteArray, quint32> m_offsets;
};

} // namespace

CoffFormat::CoffFormat(CoffMachine machine, const ArrayPlacement &placement)
    : m_machine(machine)
    , m_alignment(qMax(16, placement.align))
    , m_section(placement.section.isEmpty() ? QByteArrayLiteral(".rdata") : placement.section)
{
}

bool CoffFormat::plan(const QVector<PlannedArray> &arrays, QString *errorString)
{
    // The section follows the headers, and the symbol table follows the
    // section: all of it must lie within 32-bit offsets.
    const quint64 limit = 0xFFFFFFFFull - kFileHeaderSize - kSectionHeaderSize;
    const QByteArray prefix = m_machine == CoffMachine::X86 ? QByteArrayLiteral("_") : QByteArray();
    quint64 offset = 0;
    m_symbols.clear();
    m_symbols.reserve(arrays.size());
    // The section's symbol spells a long name as symbols do, and refers to
    // the same string as the section's header.
    StringTable names;
    if (!arrays.isEmpty()) {
        m_sectionName = names.sectionName(m_section);
        m_sectionSymbolName = names.symbolName(m_section);
    }
    for (const PlannedArray &array : arrays) {
        offset = (offset + quint64(m_alignment) - 1) / quint64(m_alignment) * quint64(m_alignment);
        if (quint64(array.size) + 1 > limit) {
            *errorString = EngineText::tr("Cannot put %1 into a COFF object: it is 4 GiB or larger, and "
                                          "COFF sizes are 32-bit")
                               .arg(quotedPath(array.path));
            return false;
        }
        if (offset + quint64(array.size) + 1 > limit) {
            *errorString = EngineText::tr("Cannot put %1 into the COFF object: with the files before it, "
                                          "the object would reach 4 GiB, and COFF offsets are 32-bit")
                               .arg(quotedPath(array.path));
            return false;
        }
        m_symbols.append({names.symbolName(prefix + array.identifier.toUtf8()), quint32(offset)});
        offset += quint64(array.size) + 1;
    }
    m_sectionSize = quint32(offset);
    m_strings = names.bytes();
    m_next = 0;
    m_written = 0;
    return true;
}

QByteArray CoffFormat::prologue() const
{
    const bool hasSection = !m_symbols.isEmpty();
    const quint32 sections = hasSection ? 1 : 0;
    const quint32 symbols = (m_machine == CoffMachine::X86 ? 1 : 0) + (hasSection ? 2 : 0) + quint32(m_symbols.size());
    const quint32 rawData = kFileHeaderSize + sections * kSectionHeaderSize;

    QByteArray header;
    put16(header, machineCode(m_machine));
    put16(header, quint16(sections));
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

QByteArray CoffFormat::opener(const QString &, const QString &, qint64)
{
    const quint64 start = m_symbols.at(m_next++).offset;
    const QByteArray padding(int(start - m_written), '\0');
    m_written = start;
    return padding;
}

char *CoffFormat::format(const uchar *bytes, qint64 count, char *out)
{
    std::memcpy(out, bytes, size_t(count));
    m_written += quint64(count);
    return out + count;
}

qint64 CoffFormat::formattedCapacity(qint64 count) const
{
    return count;
}

QByteArray CoffFormat::closer()
{
    m_written += 1;
    return QByteArray(1, '\0');
}

QByteArray CoffFormat::epilogue() const
{
    QByteArray table;
    const auto symbol = [&table](const QByteArray &field, quint32 value, quint16 section, quint8 storageClass,
                                 quint8 auxiliaries) {
        table += field;
        put32(table, value);
        put16(table, section);
        put16(table, 0); // type: not a function
        table += char(storageClass);
        table += char(auxiliaries);
    };
    if (m_machine == CoffMachine::X86)
        symbol(QByteArrayLiteral("@feat.00"), kFeatureSafeSeh, kSectionAbsolute, kClassStatic, 0);
    if (!m_symbols.isEmpty()) {
        symbol(m_sectionSymbolName, 0, 1, kClassStatic, 1);
        // Its auxiliary record: length, relocations, line numbers, checksum,
        // number and selection, padded to a symbol's size.
        QByteArray auxiliary;
        put32(auxiliary, m_sectionSize);
        put16(auxiliary, 0);
        put16(auxiliary, 0);
        put32(auxiliary, 0);
        put16(auxiliary, 0);
        auxiliary += QByteArray(int(kSymbolSize) - auxiliary.size(), '\0');
        table += auxiliary;
    }
    for (const Symbol &array : m_symbols)
        symbol(array.nameField, array.offset, 1, kClassExternal, 0);
    return table + m_strings;
}

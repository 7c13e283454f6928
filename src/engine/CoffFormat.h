#pragma once

#include "SourceFormat.h"

// The COFF format: instead of a source, an object file as MSVC's compiler
// writes them, which link.exe, lld-link and MinGW's ld link as they are.
// One read-only data section (".rdata", or the section asked for) holds
// every array: the file's bytes and a zero byte, at a multiple of the
// section's alignment (16, or more when asked). Each array is a global
// symbol named by its identifier, with the underscore that x86 C names
// carry; an x86 object also carries "@feat.00", which marks it safe for
// /SAFESEH. The time stamp is 0, so the same inputs give the same bytes.
// Offsets in COFF are 32-bit: arrays that come to 4 GiB or more together
// are refused.
class CoffFormat : public SourceFormat
{
public:
    CoffFormat(CoffMachine machine, const ArrayPlacement &placement);

    bool plan(const QVector<PlannedArray> &arrays, QString *errorString) override;
    bool isObjectFile() const override { return true; }
    QByteArray prologue() const override;
    QByteArray opener(const QString &identifier, const QString &inputPath, qint64 size) override;
    char *format(const uchar *bytes, qint64 count, char *out) override;
    qint64 formattedCapacity(qint64 count) const override;
    QByteArray closer() override;
    QByteArray epilogue() const override;

private:
    struct Symbol
    {
        QByteArray nameField; // the name as the symbol table spells it
        quint32 offset;
    };

    const CoffMachine m_machine;
    const int m_alignment;
    const QByteArray m_section;
    // Laid out by plan(): the names as the headers spell them, and the
    // string table that holds the long ones.
    QByteArray m_sectionName;
    QByteArray m_sectionSymbolName;
    QByteArray m_strings;
    QVector<Symbol> m_symbols;
    quint32 m_sectionSize = 0;
    int m_next = 0;           // the array that opener() starts next
    quint64 m_written = 0;    // bytes of the section written so far
};

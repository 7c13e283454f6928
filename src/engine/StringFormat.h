#pragma once

#include "SourceFormat.h"

// The string format: each input becomes a string literal in adjacent
// pieces, whose own terminator is the trailing zero byte. Printable bytes
// stand for themselves, the rest are escapes, so a compiler reads a few
// tokens per piece instead of one per byte. GCC, Clang and MSVC 2022 take
// it; older MSVC limits a whole string to 65,535 bytes.
class StringFormat : public SourceFormat
{
public:
    StringFormat(bool cppOutput, const ArrayPlacement &placement);

    QByteArray prologue() const override;
    QByteArray opener(const QString &identifier, const QString &inputPath, qint64 size) override;
    char *format(const uchar *bytes, qint64 count, char *out) override;
    qint64 formattedCapacity(qint64 count) const override;
    QByteArray closer() override;

private:
    const bool m_cppOutput;
    const ArrayPlacement m_placement;
    qint64 m_pieceLength = 0;
};

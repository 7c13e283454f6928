#pragma once

#include "SourceFormat.h"

// The array format: each input becomes a braced list of "0xHH," literals,
// twenty to a line, closed by the zero byte "0x00". Any C or C++ compiler
// takes it, at the cost of one token per byte.
class ArrayFormat : public SourceFormat
{
public:
    ArrayFormat(bool cppOutput, const ArrayPlacement &placement);

    QByteArray prologue() const override;
    QByteArray opener(const QString &identifier, const QString &inputPath, qint64 size) override;
    char *format(const uchar *bytes, qint64 count, char *out) override;
    qint64 formattedCapacity(qint64 count) const override;
    QByteArray closer() override;

private:
    const bool m_cppOutput;
    const ArrayPlacement m_placement;
    int m_column = 0;
};

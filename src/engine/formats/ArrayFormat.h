#pragma once

#include "formats/SourceFormat.h"

// The array format: each input becomes a braced list of "0xHH," literals,
// twenty to a line, closed by the zero byte "0x00". Any C or C++ compiler
// takes it, at the cost of one token per byte.
namespace marovex {

class ArrayFormat : public SourceFormat
{
public:
    ArrayFormat(bool cppOutput, const ArrayPlacement &placement);

    ArrayPlacement placed() const override { return m_placement; }
    std::string prologue(bool hasArrays) const override;
    bool open(const std::string &identifier, const std::string &inputPath, std::int64_t size,
              std::string *text) override;
    char *format(const unsigned char *bytes, std::int64_t count, char *out) override;
    std::int64_t formattedCapacity(std::int64_t count) const override;
    bool close(std::int64_t length, std::string *text) override;

private:
    const bool m_cppOutput;
    const ArrayPlacement m_placement;
    int m_column = 0;
};

} // namespace marovex

#pragma once

#include "formats/SourceFormat.h"

// The string format: each input becomes a string literal in adjacent
// pieces, whose own terminator is the trailing zero byte. Printable bytes
// stand for themselves, the rest are escapes, so a compiler reads a few
// tokens per piece instead of one per byte. GCC, Clang and MSVC 2022 take
// it; older MSVC limits a whole string to 65,535 bytes.
namespace marovex {

class StringFormat : public SourceFormat
{
public:
    StringFormat(bool cppOutput, const ArrayPlacement &placement);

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
    std::int64_t m_pieceLength = 0;
};

} // namespace marovex

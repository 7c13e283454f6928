/*
 * Turns bytes into the text of a C array by copying ready-made literals from a table. For each
 * array open writes the declarator, format takes the bytes in chunks of any size, and close adds
 * the final zero byte. m_column carries the place in the line from chunk to chunk, and close
 * resets it for the next array.
 */
#include "formats/ArrayFormat.h"

#include "text/Text.h"

#include <array>
#include <cstring>

namespace marovex {

namespace {

constexpr int kLiteralsPerLine = 20;
constexpr int kLiteralSize = 5; // "0xHH,"

// Each entry holds "0xHH," padded to eight bytes, so a literal is one
// unaligned 8-byte store; the next literal overwrites the padding.
struct LiteralTable
{
    std::array<std::array<char, 8>, 256> literals{};

    LiteralTable()
    {
        for (int byte = 0; byte < 256; ++byte) {
            literals[byte] = {'0', 'x', kUpperHexDigits[byte >> 4], kUpperHexDigits[byte & 0xF], ',', 0, 0, 0};
        }
    }
};

const LiteralTable &literalTable()
{
    // Built on the first call and shared by every later one.
    static const LiteralTable table;
    return table;
}

} // namespace

ArrayFormat::ArrayFormat(bool cppOutput, const ArrayPlacement &placement)
    : m_cppOutput(cppOutput)
    , m_placement(placement)
{
}

std::string ArrayFormat::prologue(bool hasArrays) const
{
    return hasArrays ? placementMacros(m_placement) : std::string();
}

bool ArrayFormat::open(const std::string &identifier, const std::string &, std::int64_t, std::string *text)
{
    *text = arrayDeclarator(identifier, m_cppOutput, m_placement.isSet()) + " = \n{\n\t";
    return true;
}

std::int64_t ArrayFormat::formattedCapacity(std::int64_t count) const
{
    // Twenty bytes give 100 + 4 + 8 = 112, though only 102 characters are kept. The last 8 leave
    // room for the padding that each store writes past its literal.
    return count * kLiteralSize + (count / kLiteralsPerLine + 1) * 2 + 8;
}

char *ArrayFormat::format(const unsigned char *bytes, std::int64_t count, char *out)
{
    const auto &table = literalTable().literals;
    const unsigned char *end = bytes + count;

    while (bytes < end) {
        // Whole lines are copied without counting columns, which is possible only from a line's
        // start; m_column stays 0.
        if (m_column == 0 && end - bytes >= kLiteralsPerLine) {
            for (int i = 0; i < kLiteralsPerLine; ++i)
                std::memcpy(out + i * kLiteralSize, table[bytes[i]].data(), 8);
            out += kLiteralsPerLine * kLiteralSize;
            out[0] = '\n';
            out[1] = '\t';
            out += 2;
            bytes += kLiteralsPerLine;
            continue;
        }
        std::memcpy(out, table[*bytes++].data(), 8);
        out += kLiteralSize;
        if (++m_column == kLiteralsPerLine) {
            out[0] = '\n';
            out[1] = '\t';
            out += 2;
            m_column = 0;
        }
    }
    return out;
}

bool ArrayFormat::close(std::int64_t, std::string *text)
{
    m_column = 0;
    *text = "0x00\n};\n\n";
    return true;
}

} // namespace marovex

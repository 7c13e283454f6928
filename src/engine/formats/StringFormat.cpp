#include "formats/StringFormat.h"

#include "text/Text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace marovex {

namespace {

// Well under MSVC's 16,380 characters for one piece of a string literal.
constexpr std::int64_t kPieceLength = 4000;
constexpr int kLongestEscape = 4;       // "\ooo"
constexpr int kPieceBreakSize = 3;      // closing quote, line feed, opening quote

// Each entry holds a byte's text in its first four characters and the
// text's length in its last, so a byte is one 8-byte store and an advance
// by that length; the next byte overwrites the rest. Octal escapes always
// have three digits, so a following digit can never extend them; "?" is
// escaped so that no trigraph forms.
struct EscapeTable
{
    std::array<std::array<char, 8>, 256> entries{};

    EscapeTable()
    {
        for (int byte = 0; byte < 256; ++byte) {
            std::array<char, 8> &entry = entries[byte];
            entry = {char(byte), 0, 0, 0, 0, 0, 0, 1};
            const char *shortEscape = nullptr;
            switch (byte) {
            case '"': shortEscape = "\\\""; break;
            case '\\': shortEscape = "\\\\"; break;
            case '?': shortEscape = "\\?"; break;
            case '\a': shortEscape = "\\a"; break;
            case '\b': shortEscape = "\\b"; break;
            case '\f': shortEscape = "\\f"; break;
            case '\n': shortEscape = "\\n"; break;
            case '\r': shortEscape = "\\r"; break;
            case '\t': shortEscape = "\\t"; break;
            case '\v': shortEscape = "\\v"; break;
            default: break;
            }
            if (shortEscape) {
                entry = {shortEscape[0], shortEscape[1], 0, 0, 0, 0, 0, 2};
            } else if (byte < 0x20 || byte >= 0x7F) {
                const auto octal = octalEscape(byte);
                entry = {octal[0], octal[1], octal[2], octal[3], 0, 0, 0, 4};
            }
        }
    }
};

const EscapeTable &escapeTable()
{
    static const EscapeTable table;
    return table;
}

} // namespace

StringFormat::StringFormat(bool cppOutput, const ArrayPlacement &placement)
    : m_cppOutput(cppOutput)
    , m_placement(placement)
{
}

// C99 asks compilers to take strings of 4,095 bytes only, and GCC and Clang
// warn beyond that with -pedantic; a long string is this format's point.
std::string StringFormat::prologue(bool hasArrays) const
{
    if (!hasArrays)
        return {};
    return std::string("#if defined(__GNUC__)\n"
                             "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n"
                             "#endif\n\n")
        + placementMacros(m_placement);
}

bool StringFormat::open(const std::string &identifier, const std::string &, std::int64_t, std::string *text)
{
    m_pieceLength = 0;
    *text = arrayDeclarator(identifier, m_cppOutput, m_placement.isSet()) + " =\n\"";
    return true;
}

std::int64_t StringFormat::formattedCapacity(std::int64_t count) const
{
    return count * kLongestEscape + (count * kLongestEscape / (kPieceLength - kLongestEscape) + 1) * kPieceBreakSize
        + 8;
}

// Within a piece, as many bytes as surely fit are formatted without a
// check each; the piece ends once another escape might not fit.
char *StringFormat::format(const unsigned char *bytes, std::int64_t count, char *out)
{
    const auto &entries = escapeTable().entries;
    const unsigned char *end = bytes + count;
    while (bytes < end) {
        const std::int64_t fit = std::min<std::int64_t>((kPieceLength - m_pieceLength) / kLongestEscape, end - bytes);
        const char *pieceStart = out;
        for (const unsigned char *stop = bytes + fit; bytes < stop; ++bytes) {
            const std::array<char, 8> &entry = entries[*bytes];
            std::memcpy(out, entry.data(), 8);
            out += entry[7];
        }
        m_pieceLength += out - pieceStart;
        if (kPieceLength - m_pieceLength < kLongestEscape) {
            std::memcpy(out, "\"\n\"", kPieceBreakSize);
            out += kPieceBreakSize;
            m_pieceLength = 0;
        }
    }
    return out;
}

bool StringFormat::close(std::int64_t, std::string *text)
{
    m_pieceLength = 0;
    *text = "\";\n\n";
    return true;
}

} // namespace marovex

#include "StringFormat.h"

#include <array>
#include <cstring>

namespace {

// Well under MSVC's 16,380 characters for one piece of a string literal.
constexpr qint64 kPieceLength = 4000;
constexpr int kLongestEscape = 4;       // "\ooo"
constexpr int kPieceBreakSize = 3;      // closing quote, line feed, opening quote

// Each entry holds a byte's text padded to four characters, so a byte is
// one 4-byte store and an advance by its length. Octal escapes always have
// three digits, so a following digit can never extend them; "?" is escaped
// so that no trigraph forms.
struct EscapeTable
{
    struct Entry
    {
        std::array<char, 4> text;
        int length;
    };
    std::array<Entry, 256> entries{};

    EscapeTable()
    {
        for (int byte = 0; byte < 256; ++byte) {
            Entry &entry = entries[byte];
            entry.text = {char(byte), 0, 0, 0};
            entry.length = 1;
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
                entry.text = {shortEscape[0], shortEscape[1], 0, 0};
                entry.length = 2;
            } else if (byte < 0x20 || byte >= 0x7F) {
                entry.text = {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)), char('0' + (byte & 7))};
                entry.length = 4;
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

StringFormat::StringFormat(bool cppOutput)
    : m_cppOutput(cppOutput)
{
}

// C99 asks compilers to take strings of 4,095 bytes only, and GCC and Clang
// warn beyond that with -pedantic; a long string is this format's point.
QByteArray StringFormat::prologue() const
{
    return QByteArrayLiteral("#if defined(__GNUC__)\n"
                             "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n"
                             "#endif\n\n");
}

QByteArray StringFormat::opener(const QString &identifier, const QString &, qint64)
{
    m_pieceLength = 0;
    return arrayDeclarator(identifier, m_cppOutput) + QByteArrayLiteral(" =\n\"");
}

qint64 StringFormat::formattedCapacity(qint64 count) const
{
    return count * kLongestEscape + (count * kLongestEscape / kPieceLength + 1) * kPieceBreakSize;
}

char *StringFormat::format(const uchar *bytes, qint64 count, char *out)
{
    const auto &entries = escapeTable().entries;
    const uchar *end = bytes + count;
    qint64 pieceLength = m_pieceLength;
    while (bytes < end) {
        const EscapeTable::Entry &entry = entries[*bytes++];
        std::memcpy(out, entry.text.data(), 4);
        out += entry.length;
        pieceLength += entry.length;
        if (pieceLength >= kPieceLength) {
            std::memcpy(out, "\"\n\"", kPieceBreakSize);
            out += kPieceBreakSize;
            pieceLength = 0;
        }
    }
    m_pieceLength = pieceLength;
    return out;
}

QByteArray StringFormat::closer()
{
    m_pieceLength = 0;
    return QByteArrayLiteral("\";\n\n");
}

/*
 * Text helpers that work byte by byte, with no locale and no knowledge of UTF-8. Quoting builds a
 * new string in one pass, and cStringContent() is that pass with the stricter C literal rules.
 */
#include "text/Text.h"

namespace marovex {

std::string asciiLowerCase(std::string text)
{
    for (char &c : text)
        c = asciiLower(c);
    return text;
}

std::string hexEscape(unsigned value)
{
    // Only the low eight bits count: 0x1AF gives "\xAF".
    return {'\\', 'x', kUpperHexDigits[(value >> 4) & 0xF], kUpperHexDigits[value & 0xF]};
}

std::string quotedContent(const std::string &text, bool cLiteral)
{
    std::string escaped;
    escaped.reserve(text.size() + 16);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || (cLiteral && c == '?')) {
            escaped += '\\';
            escaped += c;
        } else if (byte < 0x20 || byte == 0x7F || (cLiteral && byte > 0x7F)) {
            const auto octal = octalEscape(byte);
            escaped.append(octal.data(), octal.size());
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string cStringContent(const std::string &text)
{
    return quotedContent(text, true);
}

void replaceAll(std::string &text, const std::string &what, const std::string &with)
{
    // The search goes on behind the inserted text, so "a" replaced by "aa" ends. what must not be
    // empty, since an empty text is found at every position.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace marovex

/*
 * Decodes and encodes UTF-8 by hand. The walk takes the length, the first payload bits and the
 * lowest allowed point from the lead byte, folds in six bits per following byte, and checks the
 * result before it calls the visitor. A bad sequence costs one byte only, so the walk always
 * advances and picks up again at the next byte.
 */
#pragma once

#include <string>

namespace marovex {

// Walks text as UTF-8: calls visit(point, valid, offset, length) for each
// character, or, with valid false, for each byte that does not start a
// well-formed sequence (overlong forms, surrogates and points beyond
// U+10FFFF included), with that byte as point.
template<typename Visit>
void forEachCodePoint(const std::string &text, Visit &&visit)
{
    const auto byteAt = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byteAt(i);
        size_t length = 0;
        char32_t point = 0;
        char32_t lowest = 0;
        if (lead < 0x80) {
            length = 1;
            // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
            // Like stray continuation bytes and those above 0xF4, they keep length 0 and end up
            // invalid.
            point = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1F;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0F;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
            lowest = 0x10000;
        }
        // The length is checked first, so a sequence cut off by the end of the text is never read
        // past it.
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = byteAt(i + k);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                point = (point << 6) | (next & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, and is overlong; ED A0 80 gives the surrogate
        // 0xD800; F4 90 80 80 gives 0x110000, just past the end.
        if (valid && (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)))
            valid = false;
        if (!valid) {
            visit(char32_t(lead), false, i, size_t(1));
            ++i;
            continue;
        }
        visit(point, true, i, length);
        i += length;
    }
}

// Appends point as one to four bytes, without checking it: surrogates and points above U+10FFFF
// are the caller's to keep out. U+20AC becomes E2 82 AC.
inline void appendUtf8(std::string &out, char32_t point)
{
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | (point >> 6));
        out += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += char(0xE0 | (point >> 12));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xF0 | (point >> 18));
        out += char(0x80 | ((point >> 12) & 0x3F));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

} // namespace marovex

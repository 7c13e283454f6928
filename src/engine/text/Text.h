#pragma once

#include <array>
#include <string>

// Small text rules that names, formats and reasons share: ASCII classes
// (the generated code and the tools that read it know no locale), hex and
// octal digits, and text as it stands between C's double quotes.

namespace marovex {

constexpr bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A letter, digit or "_": what an identifier is made of in every C and C++.
constexpr bool isAsciiIdentifierCharacter(char c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '_';
}

constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// ASCII letters in lower case, every other byte as it is.
std::string asciiLowerCase(std::string text);

// Control characters (C0, DEL and C1): they would break a line of text.
constexpr bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

// "\xHH" with two upper-case hex digits.
std::string hexEscape(unsigned value);

// "\ooo", three octal digits: C compilers and GNU-style assemblers read it
// back alike, and no digit that follows can join it.
constexpr std::array<char, 4> octalEscape(unsigned char byte)
{
    return {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)), char('0' + (byte & 7))};
}

// Text as it stands between double quotes: quotes and backslashes escaped,
// control characters as octal escapes (octalEscape()). cLiteral: for a C
// string literal in any execution character set, "?" (trigraphs) and every
// byte beyond ASCII are escaped too.
std::string quotedContent(const std::string &text, bool cLiteral);

// The same for a C string literal.
std::string cStringContent(const std::string &text);

// Every occurrence of what in text replaced by with.
void replaceAll(std::string &text, const std::string &what, const std::string &with);

} // namespace marovex

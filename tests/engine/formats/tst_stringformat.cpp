/*
 * Compares whole generated sources for small inputs, where the escaping can be checked by eye, and
 * then only the line lengths for a large random one.
 */
#include "TestSupport.h"
#include "doctest.h"

#include <sstream>

using namespace marovex;

namespace {

// GCC can warn about literals longer than the C standard obliges a compiler to accept, so the
// generated source turns that warning off first.
const std::string kStringPrologue =
    "#if defined(__GNUC__)\n#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n#endif\n\n";

} // namespace

TEST_CASE("the string format escapes what a literal cannot hold")
{
    struct Case
    {
        const char *name;
        std::string bytes;
        std::string outputName;
        std::string source;
    };
    // In the second case byte 0x7f followed by "7" comes out as \1777, which reads as \177 and
    // then 7. The input literal is split before that 7 because a hex escape would swallow it.
    const Case cases[] = {
        {"empty", "", "res.c", kStringPrologue + "const unsigned char _in_bin[] =\n\"\";\n\n"},
        // Octal escapes always have three digits, so the digit after one is
        // a byte of its own; "?" is escaped so no trigraph forms.
        {"escapes", std::string("A\"\\?\?/\n\t\0" "9\x7f" "7\xff", 13), "res.c",
         kStringPrologue + "const unsigned char _in_bin[] =\n\"A\\\"\\\\\\?\\?/\\n\\t\\0009\\1777\\377\";\n\n"},
        {"C++", "ok", "res.cpp", kStringPrologue + "extern \"C\" const unsigned char _in_bin[] =\n\"ok\";\n\n"},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        test::TempDir dir;
        CHECK(test::convertOne(dir, "in.bin", c.bytes, c.outputName, OutputFormat::String) == c.source);
    }
}

TEST_CASE("string pieces stay short")
{
    test::TempDir dir;
    const std::string source =
        test::convertOne(dir, "in.bin", test::randomBytes(300000, 4), "res.c", OutputFormat::String);
    std::istringstream lines(source);
    int pieces = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '"')
            continue;
        ++pieces;
        CHECK(line.size() < 4100);
    }
    // Shows that the loop did find pieces. Each byte takes at least one character, so 300000 bytes
    // need over 70 such lines, and the escapes of random bytes push that well past 100.
    CHECK(pieces > 100);
}

#include "TestSupport.h"
#include "doctest.h"

#include <vector>

using namespace marovex;
using test::contains;

namespace {

// The pieces of the one function in an AVR source, each with the number
// of bytes it holds, its zero byte included.
std::vector<size_t> pieceSizes(const std::string &source)
{
    std::vector<size_t> sizes;
    for (size_t at = source.find("static MAROVEX_PLACE"); at != std::string::npos;
         at = source.find("static MAROVEX_PLACE", at + 1)) {
        const size_t end = source.find("};", at);
        size_t bytes = 0;
        for (size_t literal = source.find("0x", at); literal < end; literal = source.find("0x", literal + 2))
            ++bytes;
        sizes.push_back(bytes);
    }
    return sizes;
}

} // namespace

// avr-gcc takes no object of 32 KB or more: each file is held in pieces of
// 16 KiB, each closed by a zero byte (the file's own at the end of the
// last), and the function that finds
// a byte sends every offset past the last full piece to the last one, so
// the zero byte is found where a piece boundary falls on it too.
TEST_CASE("avr keeps each file in pieces of 16 KiB")
{
    test::TempDir dir;
    struct Case
    {
        size_t size;
        std::vector<size_t> pieces;
        const char *lookup;
    };
    const Case cases[] = {
        {0, {1}, "return pgm_get_far_address(piece0) + offset;"},
        {16383, {16384}, "return pgm_get_far_address(piece0) + offset;"},
        {16384, {16385}, "return pgm_get_far_address(piece0) + offset;"},
        {16385, {16385, 2}, "default:\n\t\treturn pgm_get_far_address(piece1) + (offset - 16384UL);"},
        {40000, {16385, 16385, 7233}, "case 1:\n\t\treturn pgm_get_far_address(piece1) + (offset & 0x3FFF);\n"
                                      "\tdefault:\n\t\treturn pgm_get_far_address(piece2) + (offset - 32768UL);"},
    };
    for (const Case &c : cases) {
        INFO(c.size);
        test::writeFile(dir.file("in.bin"), test::randomBytes(c.size, 7));
        test::Options options;
        options.target = Target::Avr;
        const Result result = test::convert({dir.file("in.bin")}, dir.file("out.c"), options);
        REQUIRE_MESSAGE(bool(result), test::errorText(result));
        const std::string source = test::readFile(dir.file("out.c"));
        CHECK(pieceSizes(source) == c.pieces);
        CHECK(contains(source, "uint_farptr_t _in_bin(uint32_t offset)\n{\n"));
        CHECK(contains(source, c.lookup));
        const std::string header = test::readFile(dir.file("out.h"));
        CHECK(contains(header, "uint_farptr_t _in_bin(uint32_t offset);\n#define _in_bin_length "
                                   + std::to_string(c.size) + "\n"));
    }
}

// Each target takes what it can build and refuses the rest before anything
// is written, saying what to give instead.
TEST_CASE("targets refuse what they cannot build")
{
    test::TempDir dir;
    test::writeFile(dir.file("a.bin"), "abc");
    struct Case
    {
        Target target;
        OutputFormat format;
        int align;
        const char *section;
        const char *output;
        const char *refusal; // empty: taken
    };
    const Case cases[] = {
        {Target::Avr, OutputFormat::Array, 0, "", "out.c", ""},
        {Target::Avr, OutputFormat::String, 0, "", "out.cpp", ""},
        {Target::Avr, OutputFormat::Incbin, 0, "", "out.c", "--target avr writes arrays in program memory"},
        {Target::Avr, OutputFormat::Array, 4, "", "out.c", "--target avr places the files in program memory itself"},
        {Target::Avr, OutputFormat::Array, 0, ".assets", "out.c", "--target avr places the files"},
        {Target::Esp8266, OutputFormat::Coff, 0, "", "out.obj", "--target esp8266 needs a C or C++ source"},
        {Target::CortexM, OutputFormat::Coff, 0, "", "out.obj", "--target cortex-m needs a C or C++ source"},
        {Target::Esp8266, OutputFormat::Incbin, 0, "", "out.c", ""},
        {Target::CortexM, OutputFormat::String, 16, ".assets", "out.c", ""},
    };
    for (const Case &c : cases) {
        INFO(targetName(c.target), " ", outputFormatName(c.format), " ", c.output);
        test::Options options;
        options.target = c.target;
        options.format = c.format;
        options.align = c.align;
        options.section = c.section;
        const auto before = test::snapshot(dir.path());
        const Result result = test::convert({dir.file("a.bin")}, dir.file(c.output), options);
        if (*c.refusal == 0) {
            CHECK_MESSAGE(bool(result), test::errorText(result));
            continue;
        }
        REQUIRE(result.error);
        CHECK(result.error->kind == ErrorKind::Usage);
        CHECK_MESSAGE(test::errorText(result).rfind(c.refusal, 0) == 0, test::errorText(result));
        CHECK(test::snapshot(dir.path()) == before);
    }
}

// The ESP chips read flash in aligned words: the arrays are 4-byte aligned
// at least and, on the ESP8266, in its flash section unless another is
// asked for; the header brings the word readers, once however many headers
// a file includes.
TEST_CASE("esp targets place the arrays for word reads")
{
    test::TempDir dir;
    test::writeFile(dir.file("a.bin"), "abc");
    struct Case
    {
        Target target;
        int align;
        const char *section;
        const char *alignment;
        const char *placed; // the section line, empty for none
    };
    const Case cases[] = {
        {Target::Esp8266, 0, "", "alignas(4)", "__attribute__((section(\".irom.text\")))"},
        {Target::Esp8266, 16, ".flash_assets", "alignas(16)", "__attribute__((section(\".flash_assets\")))"},
        {Target::Esp32, 0, "", "alignas(4)", ""},
    };
    for (const Case &c : cases) {
        INFO(targetName(c.target), " ", c.section);
        test::Options options;
        options.target = c.target;
        options.align = c.align;
        options.section = c.section;
        const Result result = test::convert({dir.file("a.bin")}, dir.file("out.c"), options);
        REQUIRE_MESSAGE(bool(result), test::errorText(result));
        const std::string source = test::readFile(dir.file("out.c"));
        CHECK(contains(source, c.alignment));
        if (*c.placed)
            CHECK(contains(source, c.placed));
        else
            CHECK_FALSE(contains(source, "section("));
        const std::string header = test::readFile(dir.file("out.h"));
        CHECK(header.rfind("#include <stddef.h>\n#include <stdint.h>\n\n#ifndef MAROVEX_WORD_READERS\n", 0) == 0);
        CHECK(contains(header, "static inline uint8_t marovex_word_byte(const unsigned char *data, size_t offset)"));
        CHECK(contains(header, "extern const unsigned char _a_bin[];\n#define _a_bin_length 3\n"));
    }
}

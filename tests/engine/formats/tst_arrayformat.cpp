/*
 * Compares the complete source and header of the array format with expected text, from an empty
 * file up to several megabytes. Small inputs have their text spelt out in a table, with further
 * rows added in loops for the output names that select C or C++. The large input is checked
 * against a simple formatter kept here, so the two ways of producing the text must agree byte for
 * byte.
 */
#include "Naming.h"
#include "TestSupport.h"
#include "doctest.h"

#include <cstdio>

using namespace marovex;

namespace {

// The plain way to write one array body: one printf per byte. Used to check
// the streaming formatter where a literal expectation would be unreadable.
std::string referenceBody(const std::string &bytes)
{
    // The tab opens the first line, and another follows each line break. After exactly 20 bytes
    // the break has already been added, so the closing 0x00 stands on a line of its own.
    std::string body("\t");
    char literal[16];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Without the cast a byte such as 0x89 could be negative and print as 0xFFFFFF89. A
        // literal takes five characters and the terminator, so the buffer has room to spare.
        std::snprintf(literal, sizeof literal, "0x%02X,", static_cast<unsigned char>(bytes[i]));
        body += literal;
        if ((i + 1) % 20 == 0)
            body += "\n\t";
    }
    return body + "0x00";
}

// Changes the first match and returns the text as it was if there is none. The rows below use it
// to turn the header for 20 bytes into one for 21 or 40.
std::string replaced(std::string text, const std::string &what, const std::string &with)
{
    const size_t at = text.find(what);
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

} // namespace

TEST_CASE("the array format writes each file's bytes and the header declares them")
{
    struct Input
    {
        std::string name;
        std::string bytes;
    };
    struct Case
    {
        std::string name;
        std::vector<Input> inputs;
        std::string outputName;
        std::string header;
        std::string source;
    };
    const std::string comment = " - Static cast to \"const char*\" when you want to use with strxxx functions\n";
    const std::string line1 = "\t0x00,0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,"
                              "0x0A,0x0B,0x0C,0x0D,0x0E,0x0F,0x10,0x11,0x12,0x13,\n";
    const std::string line2 = "\t0x14,0x15,0x16,0x17,0x18,0x19,0x1A,0x1B,0x1C,0x1D,"
                              "0x1E,0x1F,0x20,0x21,0x22,0x23,0x24,0x25,0x26,0x27,\n";
    const std::string header20 =
        "// b.bin" + comment + "extern const unsigned char _b_bin[];\n#define _b_bin_length 20\n\n";
    // The lengths 20, 21 and 40 test the line breaks: a full line, one byte on the next, and two
    // full lines. The row with 0x00 gives its length of 4 explicitly, since a string made from the
    // literal alone would end at the first zero byte.
    std::vector<Case> cases = {
        {"logo",
         {{"logo.png", "\x89\x50\x4E"}},
         "res.c",
         "// logo.png" + comment + "extern const unsigned char _logo_png[];\n#define _logo_png_length 3\n\n",
         "const unsigned char _logo_png[] = \n{\n\t0x89,0x50,0x4E,0x00\n};\n\n"},
        {"empty",
         {{"empty", ""}},
         "res.c",
         "// empty" + comment + "extern const unsigned char _empty[];\n#define _empty_length 0\n\n",
         "const unsigned char _empty[] = \n{\n\t0x00\n};\n\n"},
        {"20 bytes",
         {{"b.bin", test::counting(20)}},
         "res.c",
         header20,
         "const unsigned char _b_bin[] = \n{\n" + line1 + "\t0x00\n};\n\n"},
        {"21 bytes",
         {{"b.bin", test::counting(21)}},
         "res.c",
         replaced(header20, "length 20", "length 21"),
         "const unsigned char _b_bin[] = \n{\n" + line1 + "\t0x14,0x00\n};\n\n"},
        {"40 bytes",
         {{"b.bin", test::counting(40)}},
         "res.c",
         replaced(header20, "length 20", "length 40"),
         "const unsigned char _b_bin[] = \n{\n" + line1 + line2 + "\t0x00\n};\n\n"},
        {"0x00 and 0xFF",
         {{"z", std::string("\x00\xff\x0f\xf0", 4)}},
         "res.c",
         "// z" + comment + "extern const unsigned char _z[];\n#define _z_length 4\n\n",
         "const unsigned char _z[] = \n{\n\t0x00,0xFF,0x0F,0xF0,0x00\n};\n\n"},
        {"two inputs in order",
         {{"second.txt", "B"}, {"first.txt", "A\n"}},
         "res.c",
         "// second.txt" + comment + "extern const unsigned char _second_txt[];\n#define _second_txt_length 1\n\n"
             + "// first.txt" + comment
             + "extern const unsigned char _first_txt[];\n#define _first_txt_length 2\n\n",
         "const unsigned char _second_txt[] = \n{\n\t0x42,0x00\n};\n\n"
         "const unsigned char _first_txt[] = \n{\n\t0x41,0x0A,0x00\n};\n\n"},
        // The comment keeps the file's name as it is; the identifier is mapped.
        {"non-ascii name, placeholders kept",
         {{"图标 %1.v2.png", "\x7f"}},
         "res.c",
         "// 图标 %1.v2.png" + comment
             + "extern const unsigned char _图标__1_v2_png[];\n#define _图标__1_v2_png_length 1\n\n",
         "const unsigned char _图标__1_v2_png[] = \n{\n\t0x7F,0x00\n};\n\n"},
    };
    // A const array at namespace scope has internal linkage in C++, and its
    // name is mangled on some ABIs: C++ outputs define it extern "C".
    const std::string logoHeader =
        "// logo.png" + comment + "extern const unsigned char _logo_png[];\n#define _logo_png_length 3\n\n";
    // Case does not matter for .CXX and .Cpp, but it does for the single letter: res.C is C++
    // while res.c in the table above is C. The header is the same for both languages; the
    // definition in the source is what changes.
    for (const char *name : {"res.cpp", "res.CXX", "res.cc", "res.c++", "res.C", "res.cp", "res.Cpp"}) {
        cases.push_back({std::string("C++ output ") + name, {{"logo.png", "\x89\x50\x4E"}}, name, logoHeader,
                         "extern \"C\" const unsigned char _logo_png[] = \n{\n\t0x89,0x50,0x4E,0x00\n};\n\n"});
    }
    // The last extension decides, so res.cpp.c is written as C. Header and module names, and a
    // name with no extension, are treated as C too.
    for (const char *name : {"res.cpp.c", "res.hpp", "res.cppm", "noextension"}) {
        cases.push_back({std::string("C output ") + name, {{"logo.png", "\x89\x50\x4E"}}, name, logoHeader,
                         "const unsigned char _logo_png[] = \n{\n\t0x89,0x50,0x4E,0x00\n};\n\n"});
    }

    for (const Case &c : cases) {
        INFO(c.name);
        test::TempDir dir;
        // Inputs and outputs have separate folders, so the count of 2 at the end covers just the
        // source and its header, and a leftover temporary file would raise it.
        test::makeFolders(dir.file("in"));
        test::makeFolders(dir.file("out"));
        std::vector<std::string> paths;
        for (const Input &input : c.inputs) {
            paths.push_back(dir.file("in/" + input.name));
            test::writeFile(paths.back(), input.bytes);
        }
        const std::string output = dir.file("out/" + c.outputName);
        const Result result = test::convert(paths, output);
        REQUIRE_MESSAGE(bool(result), test::errorText(result));
        CHECK(test::readFile(headerPath(output)) == test::kHeaderOpening + c.header + test::kHeaderClosing);
        CHECK(test::readFile(output) == c.source);
        CHECK(test::snapshot(dir.file("out")).size() == 2);
    }
}

TEST_CASE("a large input comes out as byte-by-byte formatting would write it")
{
    // Several read chunks, and a length that ends mid-line.
    test::TempDir dir;
    // The length is 3145735 bytes, which leaves 15 for the last line after the full lines of 20.
    // The fixed seed makes the content the same on each run.
    const std::string bytes = test::randomBytes(3 * 1024 * 1024 + 7, 42);
    const std::string input = dir.file("big.raw");
    test::writeFile(input, bytes);

    const std::string output = dir.file("res.c");
    REQUIRE(test::convert({input}, output));
    CHECK(test::readFile(output) == "const unsigned char _big_raw[] = \n{\n" + referenceBody(bytes) + "\n};\n\n");
    CHECK(test::readFile(headerPath(output)).find("#define _big_raw_length 3145735\n") != std::string::npos);
}

/*
 * Converts a folder of two files with a lookup table asked for and compares pieces of the
 * generated header and source with the exact text expected. It then converts the same folder to
 * the same output without a table and checks that the table's traces are gone. The pieces are
 * matched as a prefix, a suffix or anywhere in the text, so a change to the generator's wording or
 * spacing has to be repeated here.
 */
#include "Naming.h"
#include "TestSupport.h"
#include "doctest.h"

using namespace marovex;
using test::contains;

namespace {

bool startsWith(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The length is compared first because the subtraction is unsigned: with a text shorter than the
// ending it would wrap to a huge position, and compare would throw.
bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// The table's declarations and definition, byte for byte; the compile test
// shows that they work.
TEST_CASE("the lookup table's text")
{
    test::TempDir dir;
    test::makeFolders(dir.file("www/b"));
    test::writeFile(dir.file("www/b/c.txt"), "C");
    // The quote and question mark are there to test escaping in the table, and some file systems
    // refuse them, hence the skip instead of a failure.
    if (!test::tryWriteFile(dir.file("www/a\"?.txt"), "A!")) {
        MESSAGE("skipped: this file system takes no '\"' or '?' in a name");
        return;
    }
    const std::string output = dir.file("res.c");
    test::Options options;
    options.table = "assets";
    const Result result = test::convert({dir.file("www")}, output, options);
    REQUIRE_MESSAGE(bool(result), test::errorText(result));

    const std::string header = test::readFile(headerPath(output));
    INFO(header);
    // MSVC keeps __cplusplus at an old value unless told otherwise, so _MSVC_LANG is asked as
    // well.
    const std::string cpp17 =
        "#if defined(__cplusplus) && (__cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))\n";
    CHECK(startsWith(header, "#include <stddef.h>\n" + cpp17 + "#include <string_view>\n"));
    CHECK(contains(header, "#endif\n\n" + test::kHeaderOpening));
    // The C struct, and C++ functions that leave its layout as it is.
    CHECK(contains(header, "#define assets_file_b_c_txt_length 1\n\n"
                           "struct assets_file {\n"
                           "\tconst char *name;          /* as the table sorts and finds it */\n"
                           "\tconst unsigned char *data; /* the bytes as stored, then a zero byte */\n"
                           "\tsize_t size;               /* how many bytes are stored */\n"
                           "\tsize_t original_size;      /* the file's own size */\n"
                           "\tconst char *encoding;      /* \"gzip\" when stored compressed, else NULL */\n"
                           "\tconst char *mime_type;     /* the media type to send it as */\n"
                           "\tconst char *etag;          /* a strong HTTP ETag of the file's own bytes, quoted */\n"
                               + cpp17));
    // The C++ member functions are defined after the header's closing text, where the struct, the
    // array and the count they may use are already declared.
    CHECK(contains(header, "#endif\n"
                           "};\n"
                           "extern const struct assets_file assets[]; /* sorted by name, byte-wise (strcmp) */\n"
                           "#define assets_count 2\n"
                           "const struct assets_file *assets_find(const char *name); /* NULL when there is none */\n\n"
                               + test::kHeaderClosing + "\n" + cpp17
                               + "inline assets_file::range assets_file::all() noexcept\n"));
    CHECK(endsWith(header, "\treturn nullptr;\n}\n#endif\n"));
    const std::string source = test::readFile(output);
    INFO(source);
    // Arrays of a folder's files are named after the table too, so that
    // another table holding the same names links beside this one.
    CHECK(startsWith(source, "const unsigned char assets_file_a_txt[] = \n{\n\t0x41,0x21,0x00\n};\n\n"));
    // Names are relative to www, and "a" sorts before "b". In the first one the quote and the
    // question mark are escaped, while in the array's name the run of three characters before
    // "txt" becomes one underscore. "A!" gives 2 for both sizes, as it is stored uncompressed,
    // which is also why the encoding is NULL. The ETag's own quotes belong to its value and so
    // appear escaped.
    CHECK(contains(source, "const struct assets_file assets[] = {\n"
                           "\t{\"a\\\"\\?.txt\", assets_file_a_txt, 2, 2, NULL, \"text/plain; charset=utf-8\", "
                           "\"\\\"d1606128e31d6b24\\\"\"},\n"
                           "\t{\"b/c.txt\", assets_file_b_c_txt, 1, 1, NULL, \"text/plain; charset=utf-8\", "
                           "\"\\\"13fc4b62f74907d4\\\"\"},\n"
                           "};\n"));
    CHECK_FALSE(contains(source, "string.h"));
    // The upper bound starts at the number of entries, one past the last index, 1.
    CHECK(contains(source, "size_t assets_high = 2;"));

    // Without a table, not a byte of it.
    REQUIRE(test::convert({dir.file("www")}, output));
    CHECK_FALSE(contains(test::readFile(output), "assets"));
    CHECK_FALSE(contains(test::readFile(headerPath(output)), "stddef"));
}

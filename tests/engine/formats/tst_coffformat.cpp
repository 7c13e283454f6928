/*
 * Converts small files into a COFF object and compares the result with exact bytes, then drives
 * conversions that have to be refused. Both tests go through test::convert, whose Result tests
 * true on success and otherwise carries the error text. The first test writes the same object path
 * several times, so whatever a later check compares with is read before the next conversion.
 */
#include "Naming.h"
#include "TestSupport.h"
#include "doctest.h"

#include <filesystem>
#include <system_error>

using namespace marovex;

// The object's layout, byte for byte where it matters: no time stamp, the
// arrays at aligned offsets each with its zero byte, the same bytes on every
// run, and the header of the source formats.
TEST_CASE("a COFF object holds the arrays, the same on every run")
{
    test::TempDir dir;
    const std::string hello = dir.file("hello.txt");
    const std::string other = dir.file("other.bin");
    test::writeFile(hello, "Hello");
    test::writeFile(other, "\x01\x02");
    const std::string object = dir.file("res.obj");
    test::Options options;
    options.format = OutputFormat::Coff;
    const Result result = test::convert({hello, other}, object, options);
    REQUIRE_MESSAGE(bool(result), test::errorText(result));
    const std::string bytes = test::readFile(object);

    CHECK(bytes.substr(0, 8) == std::string("\x64\x86\x01\x00\x00\x00\x00\x00", 8)); // x64, 1 section, no time
    // The file header takes 20 bytes, so the section header starts here with its name, filled up
    // to eight bytes with zeros.
    CHECK(bytes.substr(20, 8) == std::string(".rdata\0\0", 8));
    // The 20-byte file header and one 40-byte section header put the data at 60. "Hello" and its
    // zero byte take 6 bytes, ten more zeros pad to 16, and the second array follows with its own
    // zero byte: 16 + 3 = 19.
    CHECK(bytes.substr(60, 19) == std::string("Hello\0\0\0\0\0\0\0\0\0\0\0\x01\x02\0", 19));
    const std::string header = test::readFile(headerPath(object));
    REQUIRE(test::convert({hello, other}, object, options));
    CHECK(test::readFile(object) == bytes);

    REQUIRE(test::convert({hello, other}, dir.file("res.c")));
    CHECK(header == test::readFile(dir.file("res.h")));

    // No files: an object with nothing in it, still one that links.
    REQUIRE(test::convert({}, object, options));
    // A bare 20-byte file header: no section, no symbol, and a symbol table offset of 0x14, its
    // own end. The last four bytes are the string table's length, 4 because it counts itself. The
    // explicit 24 keeps the string from ending at its first zero.
    CHECK(test::readFile(object) == std::string("\x64\x86\0\0\0\0\0\0\x14\0\0\0\0\0\0\0\0\0\0\0\x04\0\0\0", 24));
}

TEST_CASE("a COFF object refuses what it cannot hold")
{
    const std::int64_t gib = std::int64_t(1) << 30;
    struct Case
    {
        const char *name;
        std::vector<std::int64_t> sizes;
        std::string table;
        std::string reason; // "%1": the folder
    };
    // In the second case each file is below 4 GiB, but 5 bytes + 2 GiB + 2 GiB passes the limit at
    // the third, so f2 is the one named.
    const Case cases[] = {
        {"a file of 4 GiB", {4 * gib}, "", "Cannot put \"%1/f0\" into a COFF object: it is 4 GiB or larger"},
        {"files of 4 GiB together",
         {5, 2 * gib, 2 * gib},
         "",
         "Cannot put \"%1/f2\" into the COFF object: with the files before it"},
        {"a table", {5}, "assets", "a COFF object holds no table"},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        test::TempDir dir;
        std::vector<std::string> inputs;
        bool room = true;
        for (const std::int64_t size : c.sizes) {
            // Sparse: no disk space, and the refusal comes before any byte
            // is read.
            inputs.push_back(dir.file("f" + std::to_string(inputs.size())));
            test::writeFile(inputs.back(), "");
            std::error_code error;
            std::filesystem::resize_file(std::filesystem::u8path(inputs.back()), std::uintmax_t(size), error);
            // One failed resize is enough to skip the case, since a file left short would not
            // provoke the refusal.
            room = room && !error;
        }
        if (!room) {
            MESSAGE("skipped: this file system has no room for files of that size");
            continue;
        }
        test::Options options;
        options.format = OutputFormat::Coff;
        options.table = c.table;
        const std::string object = dir.file("res.obj");
        const Result result = test::convert(inputs, object, options);
        CHECK_FALSE(result);
        std::string reason = c.reason;
        const size_t place = reason.find("%1");
        if (place != std::string::npos)
            reason = test::nativeSeparators(reason.replace(place, 2, dir.path()));
        // Matches only at the start, as a reason may give just the beginning of the message.
        CHECK_MESSAGE(test::errorText(result).rfind(reason, 0) == 0, test::errorText(result));
        CHECK(test::readFile(object) == "<missing>");
        CHECK(test::readFile(headerPath(object)) == "<missing>");
    }
}

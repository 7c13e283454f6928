/*
 * Checks the text of a source that leaves reading the file's bytes to the assembler through
 * .incbin.
 */
#include "TestSupport.h"
#include "doctest.h"
#include "inputs/ContentDigest.h"

#include <filesystem>

using namespace marovex;

TEST_CASE("the incbin format names the file and carries its digest")
{
    test::TempDir dir;
    const std::string source = test::convertOne(dir, "logo.png", "PNG", "res.c", OutputFormat::Incbin);
    // Links are resolved and slashes point forward, as in the generated source; the plain
    // temporary path could differ from it.
    const std::string canonical = std::filesystem::canonical(std::filesystem::u8path(dir.file("logo.png"))).generic_u8string();
    ContentDigest png;
    png.add(reinterpret_cast<const unsigned char *>("PNG"), 3);
    INFO(source);
    // Offset 0 and count 3 take in just the three bytes of "PNG". The .org then stands 3 bytes
    // past label 1, where the closing zero byte goes.
    CHECK(source.find("\n        \".incbin \\\"" + canonical + "\\\", 0, 3\\n\"\n        \"/* content xxh64 "
                      + hexDigest(png.value()) + " */\\n\"\n        \".org 1b + 3\\n\"\n        \".byte 0\\n\"\n")
          != std::string::npos);
    CHECK(source.find("MAROVEX_SYMBOL(_logo_png) \":\\n\"") != std::string::npos);
    CHECK(source.rfind("#if defined(_MSC_VER) && !defined(__GNUC__)\n#error ", 0) == 0);

    // The same size, other bytes: the source changes, so no cache that keys
    // on it hands out the old object.
    const std::string other = test::convertOne(dir, "logo.png", "PNH", "res.c", OutputFormat::Incbin);
    // Both files hold three bytes, so the path and the counts stay alike and only the digest, of
    // fixed width, changes. That is why the sizes match below.
    CHECK(other != source);
    CHECK(other.size() == source.size());

    test::Options options;
    options.format = OutputFormat::Incbin;
    const Result result = test::convert({dir.path()}, dir.file("other.c"), options);
    CHECK_FALSE(result);
    CHECK(test::errorText(result).find("folder") != std::string::npos);
}

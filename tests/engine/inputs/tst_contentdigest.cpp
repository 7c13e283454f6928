#include "TestSupport.h"
#include "doctest.h"
#include "inputs/ContentDigest.h"

using namespace marovex;

// Known values of XXH64 (seed 0), as `xxhsum -H1` prints them, fed in every
// split, so pieces that straddle the 32-byte stripes add up alike.
TEST_CASE("the content digest is XXH64 however the bytes come")
{
    std::string sevens;
    for (int i = 0; i < 100; ++i)
        sevens += char((i * 7) & 255);
    struct Case
    {
        const char *name;
        std::string bytes;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"empty", "", 0xef46db3751d8e999},
        {"one byte", "a", 0xd24ec4f1a98c6e5b},
        {"abc", "abc", 0x44bc2cf5ad770999},
        {"31 bytes", test::counting(31), 0xc346d2b59b4d8ee1},
        {"100 bytes", sevens, 0x8e2272c08247d5db},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        const auto *data = reinterpret_cast<const unsigned char *>(c.bytes.data());
        for (size_t split = 0; split <= c.bytes.size(); ++split) {
            ContentDigest digest;
            digest.add(data, std::int64_t(split));
            digest.add(data + split, std::int64_t(c.bytes.size() - split));
            CHECK(digest.value() == c.expected);
        }
    }
    CHECK(hexDigest(0x0123456789abcdef) == "0123456789abcdef");
}

#include "doctest.h"
#include "formats/HttpResponder.h"

using namespace marovex;

// Only a name that carries a hash of its content may be cached for good: a
// file whose name stays the same when it changes must be revalidated.
TEST_CASE("names with a content hash")
{
    struct Case
    {
        const char *name;
        bool hashed;
    };
    const Case cases[] = {
        {"app.3f2a9c1b.js", true},             // webpack
        {"assets/index-B4yF_r9z.js", true},    // Vite
        {"main.1a2b3c4d5e6f7a8b.css", true},
        {"index.html", false},
        {"jquery-3.7.1.min.js", false},        // a version, not a hash
        {"font-awesome-webfont.woff2", false}, // words
        {"12345678.png", false},               // the name itself
        {"app.abcdefgh.js", false},            // no digit
        {"css/site.css", false},
        {"chunk.ab12.js", false},              // too short
    };
    for (const Case &c : cases) {
        INFO(c.name);
        CHECK(hasContentHash(c.name) == c.hashed);
    }
}

/*
 * Runs a table of file names through mediaType() and compressedAlready() and compares both answers
 * with the expected ones. The names are plain strings and no file is created for them, so both
 * answers have to come from the name alone.
 */
#include "TestSupport.h"
#include "doctest.h"
#include "inputs/MediaType.h"

using namespace marovex;

TEST_CASE("media types and whether a file is compressed already go by the extension")
{
    struct Case
    {
        const char *name;
        std::string file;
        std::string type;
        // Does not follow from the family of the type: of two images, svg is expected false and
        // png true.
        bool compressed;
    };
    // What counts is the part after the last dot of the last path component: data.json.gz is gzip,
    // not JSON. v1.2/README and .htaccess count as having no extension and get
    // application/octet-stream.
    const Case cases[] = {
        {"html", "index.html", "text/html; charset=utf-8", false},
        {"upper case, in a folder", "css/SITE.CSS", "text/css; charset=utf-8", false},
        {"module", "app.mjs", "text/javascript; charset=utf-8", false},
        {"svg", "logo.svg", "image/svg+xml", false},
        {"png", "logo.png", "image/png", true},
        {"woff2", "f.woff2", "font/woff2", true},
        {"wasm", "a.wasm", "application/wasm", false},
        {"gz", "data.json.gz", "application/gzip", true},
        {"video", "intro.MKV", "video/x-matroska", true},
        {"zipped office file", "report.docx",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document", true},
        {"archive of an archive", "site.tgz", "application/gzip", true},
        {"unknown", "data.bin", "application/octet-stream", false},
        {"no extension", "LICENSE", "application/octet-stream", false},
        {"a dot in the folder only", "v1.2/README", "application/octet-stream", false},
        {"a dot file", ".htaccess", "application/octet-stream", false},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        CHECK(mediaType(c.file) == c.type);
        CHECK(compressedAlready(c.file) == c.compressed);
    }
}

/*
 * Compares the two renderings of one shared list of entries, mapText() and mapJson(), character
 * for character with the expected text. Both expectations hold sums over the list, and the text
 * one also column widths, so a changed or added entry means changing both. The entries mix default
 * and named sections, plain and gzip encoding, wide characters, a byte that is not valid UTF-8 and
 * an empty file.
 */
#include "TestSupport.h"
#include "doctest.h"
#include "output/Map.h"

using namespace marovex;

namespace {

// The values run in the order of the text table's columns. An empty encoding is shown as "-", and
// an empty section or an alignment of 0 as "(default)"; JSON has null for all three.
const std::vector<MapEntry> kEntries = {
    {"logo.png", "_logo_png", 3, 3, "", "", 0},
    {"css/site.css", "web_file_css_site_css", 609, 2592, "gzip", ".flash", 16},
    {"图标.svg", "web_file_图标_svg", 1, 1, "", ".flash", 16},
    {"a\xff\"b", "web_file_a_xFF_b", 0, 0, "", "", 0},
};

} // namespace

TEST_CASE("the map as text lines up its columns and adds up each section")
{
    // Section .flash adds up to 609 + 1 = 610 stored and 2592 + 1 = 2593 original. Padding goes by
    // width on screen, not by bytes or characters: 图标.svg counts as 8 columns, two for each
    // Chinese character, and gets 6 spaces to reach the same 14 as css/site.css with 2.
    CHECK(mapText("gen/assets.c", kEntries)
          == "Where the bytes of gen/assets.c went: 4 files, 613 bytes as stored (2596 original); each array holds "
             "one zero byte more.\n"
             "\n"
             "file          array                  stored  original  encoding  section        align\n"
             "logo.png      _logo_png                   3         3  -         (default)  (default)\n"
             "css/site.css  web_file_css_site_css     609      2592  gzip      .flash            16\n"
             "图标.svg      web_file_图标_svg           1         1  -         .flash            16\n"
             "a\\xFF\"b       web_file_a_xFF_b            0         0  -         (default)  (default)\n"
             "\n"
             "section    files  stored  original\n"
             "(default)      2       3         3\n"
             ".flash         2     610      2593\n"
             "all            4     613      2596\n");
    // A single entry gives "1 file" without the plural. Searching backwards from position 0 can
    // match at the start alone, so this compares just the beginning of the text.
    CHECK(mapText("one.c", {kEntries[0]}).rfind("Where the bytes of one.c went: 1 file, 3 bytes", 0) == 0);
}

TEST_CASE("the map as JSON")
{
    // The byte 0xFF first becomes the four characters \xFF, whose backslash JSON then doubles; the
    // quote in the name gets a backslash of its own.
    CHECK(mapJson("gen/assets.c", kEntries)
          == "{\n"
             "  \"output\": \"gen/assets.c\",\n"
             "  \"files\": [\n"
             "    {\"name\": \"logo.png\", \"array\": \"_logo_png\", \"stored\": 3, \"original\": 3, \"encoding\": null, "
             "\"section\": null, \"align\": null},\n"
             "    {\"name\": \"css/site.css\", \"array\": \"web_file_css_site_css\", \"stored\": 609, \"original\": 2592, "
             "\"encoding\": \"gzip\", \"section\": \".flash\", \"align\": 16},\n"
             "    {\"name\": \"图标.svg\", \"array\": \"web_file_图标_svg\", \"stored\": 1, \"original\": 1, \"encoding\": "
             "null, \"section\": \".flash\", \"align\": 16},\n"
             "    {\"name\": \"a\\\\xFF\\\"b\", \"array\": \"web_file_a_xFF_b\", \"stored\": 0, \"original\": 0, "
             "\"encoding\": null, \"section\": null, \"align\": null}\n"
             "  ],\n"
             "  \"sections\": [\n"
             "    {\"section\": null, \"files\": 2, \"stored\": 3, \"original\": 3},\n"
             "    {\"section\": \".flash\", \"files\": 2, \"stored\": 610, \"original\": 2593}\n"
             "  ],\n"
             "  \"total\": {\"files\": 4, \"stored\": 613, \"original\": 2596}\n"
             "}\n");
    // With no entries both lists are still present, as [] on one line, and the totals are 0.
    CHECK(mapJson("empty.c", {})
          == "{\n  \"output\": \"empty.c\",\n  \"files\": [],\n  \"sections\": [],\n"
             "  \"total\": {\"files\": 0, \"stored\": 0, \"original\": 0}\n}\n");
}

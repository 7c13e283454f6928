/*
 * Checks the string functions that derive names from paths, without touching the disk. An output
 * path goes through headerPath() to give the header's path; an input path goes through
 * displayName() and the result through arrayIdentifier(), the second step working on the file name
 * without its folder. In both tables '/' alone separates folders, and a backslash is an ordinary
 * character of the name.
 */
#include "Naming.h"
#include "TestSupport.h"
#include "doctest.h"

using namespace marovex;

TEST_CASE("the header's path goes by the output's")
{
    struct Case
    {
        const char *name;
        std::string output;
        std::string header;
    };
    // The extension is cut at the last dot of the last component, so a.b.cxx gives a.b.h. Without
    // a dot there, .h is appended: /x.y/res becomes /x.y/res.h, and the empty name after a
    // trailing slash becomes .h.
    const Case cases[] = {
        {"windows path", "C:/out/res.c", "C:/out/res.h"},
        {"cpp", "/home/u/gen/blobs.cpp", "/home/u/gen/blobs.h"},
        {"last dot only", "/tmp/a.b.cxx", "/tmp/a.b.h"},
        {"no extension", "/tmp/noext", "/tmp/noext.h"},
        {"no folder", "res.c", "res.h"},
        {"only an extension", "/tmp/.c", "/tmp/.h"},
        {"trailing slash", "/tmp/out/", "/tmp/out/.h"},
        {"name repeated in folder", "/x/res.c/res.c", "/x/res.c/res.h"},
        {"dot in folder only", "/x.y/res", "/x.y/res.h"},
        {"backslash is no separator", "C:\\out\\res.c", "C:\\out\\res.h"},
        {"header named like output", "/tmp/res.h", "/tmp/res.h"},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        CHECK(headerPath(c.output) == c.header);
    }
}

TEST_CASE("inputs are named by their file names, and identifiers made from those")
{
    struct Case
    {
        const char *name;
        std::string input;
        std::string display;
        std::string identifier;
    };
    // An underscore goes in front, which keeps 3d.obj from starting an identifier with a digit.
    // Each character that cannot stay then becomes one underscore, whatever its length in bytes,
    // and runs are not merged: the three symbols in a°€😀b take 2, 3 and 4 bytes and give _a___b.
    // An e followed by U+0301 is composed to é, while q with U+0307 has no composed form and keeps
    // its mark.
    const Case cases[] = {
        {"png", "C:/img/logo.png", "logo.png", "_logo_png"},
        {"two dots", "/data/archive.tar.gz", "archive.tar.gz", "_archive_tar_gz"},
        {"no extension", "/data/README", "README", "_README"},
        {"leading digit", "/m/3d.obj", "3d.obj", "_3d_obj"},
        {"no folder", "Font.TTF", "Font.TTF", "_Font_TTF"},
        {"underscores kept", "/f/__a_b.c", "__a_b.c", "___a_b_c"},
        {"hyphen", "/f/DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf", "_DejaVuSans_Bold_ttf"},
        {"space and hyphen", "/data/my file-1.bin", "my file-1.bin", "_my_file_1_bin"},
        {"ascii punctuation", "/p/a+b@c$d%1(2)[3]~&!^'`,;=#.x", "a+b@c$d%1(2)[3]~&!^'`,;=#.x",
         "_a_b_c_d_1_2__3____________x"},
        {"backslash is no separator", "C:\\img\\a.b", "C:\\img\\a.b", "_C__img_a_b"},
        {"chinese", "/i/图标.png", "图标.png", "_图标_png"},
        {"non-ascii punctuation", "/i/图标，副本 (1).png", "图标，副本 (1).png", "_图标_副本__1__png"},
        {"cyrillic and accents", "/i/файл-é.txt", "файл-é.txt", "_файл_é_txt"},
        {"decomposed accent composed", "/i/e\xcc\x81.png", "e\xcc\x81.png", "_é_png"},
        {"combining mark kept", "/i/q\xcc\x87.png", "q\xcc\x87.png", "_q\xcc\x87_png"},
        {"arabic-indic digits", "/i/٣.bin", "٣.bin", "_٣_bin"},
        {"letter beyond the first plane", "/i/𠀀.txt", "𠀀.txt", "_𠀀_txt"},
        {"symbols and emoji", "/i/a°€😀b", "a°€😀b", "_a___b"},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        CHECK(displayName(c.input) == c.display);
        CHECK(arrayIdentifier(displayName(c.input)) == c.identifier);
    }
}

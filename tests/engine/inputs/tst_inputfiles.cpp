#include "InputFiles.h"
#include "TestSupport.h"
#include "doctest.h"

#include <filesystem>
#include <system_error>

using namespace marovex;

namespace {

// www/
//   a.txt  a/b.txt  B.txt  .hidden  .git/config  empty/
//   css/site.css  js/site.css  js/.cache/x
//   shared -> ../shared   (a symlinked folder outside)
//   loop/back -> ..       (a loop)
//   again -> css          (a second way into css)
//   link.txt -> a.txt     (a second way to a file)
//   dangling -> nowhere
// shared/font.ttf
// .dotfile
// The links are left out where the system makes none (Windows without the
// privilege); *links says whether they are there.
void makeTree(const test::TempDir &dir, bool *links)
{
    for (const char *folder : {"www/a", "www/.git", "www/empty", "www/css", "www/js/.cache", "www/loop", "shared"})
        test::makeFolders(dir.file(folder));
    for (const char *file : {"www/a.txt", "www/a/b.txt", "www/B.txt", "www/.hidden", "www/.git/config",
                             "www/css/site.css", "www/js/site.css", "www/js/.cache/x", "shared/font.ttf",
                             ".dotfile"}) {
        test::writeFile(dir.file(file), file);
    }
    *links = !test::onWindows() && test::makeLink("../shared", dir.file("www/shared"))
        && test::makeLink("..", dir.file("www/loop/back")) && test::makeLink("css", dir.file("www/again"))
        && test::makeLink("a.txt", dir.file("www/link.txt")) && test::makeLink("nowhere", dir.file("www/dangling"));
}

} // namespace

// Folders given as inputs turn into the files under them, named by their
// relative paths, in byte-wise order, each file once.
TEST_CASE("folders are walked into the files under them")
{
    struct Case
    {
        const char *name;
        std::vector<std::string> inputs;
        std::vector<std::string> expected; // "path = name" for each file found, in order
        std::vector<std::string> folders;
        std::vector<std::string> choice; // "+glob" to include, "-glob" to exclude, "hidden"
        bool needsLinks = false;
    };
    const Case cases[] = {
        // "again" reaches css first, in byte-wise order, so css is not
        // walked again; the file behind link.txt is found twice and the
        // conversion keeps it once.
        {"tree",
         {"www"},
         {"www/B.txt = B.txt", "www/a.txt = a.txt", "www/a/b.txt = a/b.txt", "www/again/site.css = again/site.css",
          "www/js/site.css = js/site.css", "www/link.txt = link.txt", "www/shared/font.ttf = shared/font.ttf"},
         {"www", "www/a", "www/again", "www/empty", "www/js", "www/loop", "www/shared"},
         {},
         true},
        // "again" is left out unlisted, so css is walked under its own name.
        {"include and exclude",
         {"www"},
         {"www/css/site.css = css/site.css", "www/js/site.css = js/site.css"},
         {"www", "www/a", "www/css", "www/empty", "www/js", "www/loop", "www/shared"},
         {"+*.css", "+*.ttf", "-again/**", "-shared/*"},
         true},
        // A glob ending in "/" leaves its folders out unlisted, at any depth.
        {"folders by trailing slash",
         {"www"},
         {"www/B.txt = B.txt", "www/a.txt = a.txt", "www/a/b.txt = a/b.txt", "www/css/site.css = css/site.css",
          "www/js/site.css = js/site.css", "www/link.txt = link.txt"},
         {"www", "www/a", "www/css", "www/empty", "www/js"},
         {"-again/", "-shared/", "-loop/"},
         true},
        {"a glob with a folder is matched from the top",
         {"www"},
         {"www/a/b.txt = a/b.txt"},
         {"www", "www/a", "www/css", "www/empty", "www/js", "www/shared"},
         {"+a/*.txt", "-again/**", "-loop/**"},
         true},
        {"hidden on request",
         {"www/js"},
         {"www/js/.cache/x = .cache/x", "www/js/site.css = site.css"},
         {"www/js", "www/js/.cache"},
         {"hidden"}},
        {"files named directly are always taken",
         {".dotfile", "www/css"},
         {".dotfile = .dotfile"},
         {"www/css"},
         {"+*.png", "-.dotfile"}},
        {"subfolder, trailing slash", {"www/css/"}, {"www/css/site.css = site.css"}, {"www/css"}, {}},
        {"empty folder", {"www/empty"}, {}, {"www/empty"}, {}},
        {"files named directly keep their names, dots too",
         {".dotfile", "www/.hidden", "www/css/site.css", "missing.bin"},
         {".dotfile = .dotfile", "www/.hidden = .hidden", "www/css/site.css = site.css", "missing.bin = missing.bin"},
         {},
         {}},
        {"a folder named directly is walked, dot or not",
         {"www/.git", "www/js", "shared"},
         {"www/.git/config = config", "www/js/site.css = site.css", "shared/font.ttf = font.ttf"},
         {"www/.git", "www/js", "shared"},
         {}},
    };
    test::TempDir dir;
    bool links = false;
    makeTree(dir, &links);
    const std::string root = dir.path() + '/';
    for (const Case &c : cases) {
        INFO(c.name);
        if (c.needsLinks && !links)
            continue;
        FileChoice chosen;
        for (const std::string &item : c.choice) {
            if (item == "hidden")
                chosen.hidden = true;
            else
                (item[0] == '+' ? chosen.include : chosen.exclude).push_back(item.substr(1));
        }
        std::vector<std::string> given;
        for (const std::string &input : c.inputs)
            given.push_back(root + input);
        std::vector<InputFile> files;
        std::vector<WalkedFolder> walkedFolders;
        Error error;
        REQUIRE_MESSAGE(findInputFiles(given, &files, &walkedFolders, &error, chosen), error.text());

        std::vector<std::string> found;
        for (const InputFile &file : files)
            found.push_back(file.path.substr(root.size()) + " = " + file.name);
        CHECK(found == c.expected);
        std::vector<std::string> walked;
        for (const WalkedFolder &folder : walkedFolders)
            walked.push_back(folder.path.substr(root.size()));
        CHECK(walked == c.folders);
    }
}

TEST_CASE("a folder that cannot be listed fails with its name")
{
    if (test::onWindows()) {
        MESSAGE("skipped: POSIX permissions");
        return;
    }
    namespace fs = std::filesystem;
    test::TempDir dir;
    const std::string locked = dir.file("in/locked");
    test::makeFolders(locked);
    test::writeFile(locked + "/f.bin", "f");
    fs::permissions(fs::u8path(locked), fs::perms::owner_write, fs::perm_options::replace);
    std::string unreadable = "locked";
    std::error_code listing;
    fs::directory_iterator(fs::u8path(locked), listing);
    if (!listing) {
        // Permissions do not apply to root: the folder that cannot be
        // listed lies behind more links than the system follows in one path
        // (Linux: 40), in/locked/x leading to chain/1, whose x leads to
        // chain/2, and so on.
        fs::permissions(fs::u8path(locked), fs::perms::owner_all, fs::perm_options::replace);
        REQUIRE(test::makeLink("../../chain/1", locked + "/x"));
        for (int i = 1; i <= 45; ++i) {
            test::makeFolders(dir.file("chain/" + std::to_string(i)));
            REQUIRE(test::makeLink("../" + std::to_string(i + 1), dir.file("chain/" + std::to_string(i) + "/x")));
        }
        test::makeFolders(dir.file("chain/46"));
        unreadable = "x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x";
    }
    std::vector<InputFile> files;
    Error error;
    CHECK_FALSE(findInputFiles({dir.file("in")}, &files, nullptr, &error));
    CHECK_MESSAGE(error.text().find(unreadable) != std::string::npos, error.text());
    CHECK(error.kind == ErrorKind::Input);
}

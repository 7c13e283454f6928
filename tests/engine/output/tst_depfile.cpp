/*
 * Tests dependency files from both sides. The first case converts two inputs for each odd folder
 * name, compares the written res.d exactly, and then lets Make and Ninja decide from file times
 * whether res.c is up to date. The second hands paths straight to checkDepfilePaths() and compares
 * the refusals. A tool that is not installed is passed over with a message, while the exact text
 * is still compared.
 */
#include "TestSupport.h"
#include "doctest.h"
#include "output/Depfile.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace marovex;

namespace {

// Replaces every occurrence of what in text.
std::string replaced(std::string text, const std::string &what, const std::string &with)
{
    // The search resumes behind the inserted text, so a replacement that itself holds what is not
    // replaced again. An empty what would be found at every position and the loop would not end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The engine reads paths relative to the current folder, as a build tool
// passes them; the test's own folder is restored after.
class InFolder
{
public:
    // The old folder is saved before the change below. The current folder belongs to the whole
    // process, so other threads must not use relative paths while an object of this class lives.
    explicit InFolder(const std::string &folder)
        : m_saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(std::filesystem::u8path(folder));
    }
    ~InFolder() { std::filesystem::current_path(m_saved); }

private:
    std::filesystem::path m_saved;
};

} // namespace

// Dependency files are read back exactly by GNU make and by Ninja: the
// target is up to date until the odd-named input changes, and nothing else
// makes it out of date.
TEST_CASE("dependency files are read back by Make and Ninja")
{
    struct Case
    {
        const char *name;
        std::string folder;
        std::string written;
    };
    const Case cases[] = {
        {"plain", "plain", "plain/in.bin"},
        {"colon", "co:lon", "co\\:lon/in.bin"},
        {"space", "sp ace", "sp\\ ace/in.bin"},
        {"backslash before space", "back\\ sp", "back\\\\\\ sp/in.bin"},
        {"backslash", "back\\slash", "back\\slash/in.bin"},
        {"hash", "ha#sh", "ha\\#sh/in.bin"},
        {"dollar", "dol$lar", "dol$$lar/in.bin"},
        {"percent", "per%cent", "per%cent/in.bin"},
        {"other plain punctuation", "a+b,c@d!e{f}g~h", "a+b,c@d!e{f}g~h/in.bin"},
        {"non-ascii", "图标 é", "图标\\ é/in.bin"},
    };
    const bool make = test::findProgram("make");
    const bool ninja = test::findProgram("ninja");
    for (const Case &c : cases) {
        INFO(c.name);
        test::TempDir dir;
        test::makeFolders(dir.file(c.folder));
        const std::string input = c.folder + "/in.bin";
        test::writeFile(dir.file(input), "odd");
        test::writeFile(dir.file("other.bin"), "other");

        test::Options options;
        options.depfile = "res.d";
        Result result;
        {
            // The conversion alone runs inside the folder, so that res.d holds relative names; the
            // checks after it use full paths.
            InFolder in(dir.path());
            result = test::convert({input, "other.bin"}, "res.c", options);
        }
        REQUIRE_MESSAGE(bool(result), test::errorText(result));
        CHECK(test::readFile(dir.file("res.d")) == "res.c: \\\n  " + c.written + " \\\n  other.bin\n");

        if (make) {
            // The rule has no prerequisites of its own; they come from the included res.d. With -q
            // Make runs nothing and answers by exit status: 0 for up to date, 1 for out of date.
            test::writeFile(dir.file("Makefile"), "res.c:\n\ttouch res.c\ninclude res.d\n");
            test::setModified(dir.file(input), -3660);
            test::setModified(dir.file("other.bin"), -3660);
            // Sixty seconds later than both inputs, so res.c counts as up to date.
            test::setModified(dir.file("res.c"), -3600);
            std::string said;
            CHECK_MESSAGE(test::runIn(dir.path(), "make -q res.c", &said) == 0, said);
            // The Makefile is now newer than res.c but is not listed as a prerequisite, so the
            // answer must stay 0.
            test::setModified(dir.file("Makefile"), -3540);
            CHECK_MESSAGE(test::runIn(dir.path(), "make -q res.c", &said) == 0, said);
            // Now the odd-named input is 60 seconds newer than res.c. Status 1 shows that Make
            // resolved the escaped path to this file; a prerequisite it could not find would end
            // in status 2.
            test::setModified(dir.file(input), -3540);
            CHECK_MESSAGE(test::runIn(dir.path(), "make -q res.c", &said) == 1, said);
        }
        if (!ninja)
            continue;
        // Ninja reads the depfile after the command that writes it has run.
        std::filesystem::rename(std::filesystem::u8path(dir.file("res.d")),
                                std::filesystem::u8path(dir.file("written.d")));
        // With deps = gcc Ninja takes the depfile into its own log and deletes it, so the command
        // makes res.d afresh from written.d.
        test::writeFile(dir.file("build.ninja"),
                        "rule embed\n  command = cp written.d res.d && touch res.c\n  depfile = res.d\n  deps = gcc\n"
                        "build res.c: embed\n");
        std::string said;
        REQUIRE_MESSAGE(test::runIn(dir.path(), "ninja", &said) == 0, said);
        REQUIRE(test::runIn(dir.path(), "ninja -t deps res.c", &said) == 0);
        // "res.c: #deps 2, deps mtime ... (VALID)", then one line per path.
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = said.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(said.substr(start, end - start));
        while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string::npos)
            lines.pop_back();
        // The heading and the two inputs; the indexes below rely on this count.
        REQUIRE(lines.size() == 3);
        // The line must hold something other than blanks, or substr would be given npos as its
        // start and throw.
        const auto trimmed = [](const std::string &line) {
            const size_t first = line.find_first_not_of(" \t");
            return line.substr(first, line.find_last_not_of(" \t") - first + 1);
        };
        CHECK(trimmed(lines[1]) == input);
        CHECK(trimmed(lines[2]) == "other.bin");
        // A dry run succeeds whether or not there is work, so the message has to tell the two
        // apart.
        CHECK(test::runIn(dir.path(), "ninja -n", &said) == 0);
        CHECK_MESSAGE(said.find("no work to do") != std::string::npos, said);
        // Puts the input's time clearly past that of res.c, which the build has just touched.
        test::setModified(dir.file(input), 60);
        CHECK(test::runIn(dir.path(), "ninja -n", &said) == 0);
        CHECK_MESSAGE(said.find("no work to do") == std::string::npos, said);
    }
    if (!make)
        MESSAGE("make is not installed; only Ninja read the dependency files");
    if (!ninja)
        MESSAGE("ninja is not installed; it did not read the dependency files");
}

// Paths that Make or Ninja cannot read back, whatever the escaping.
TEST_CASE("paths Make and Ninja cannot read back are refused")
{
    struct Case
    {
        const char *name;
        std::string target;
        std::string input;
        std::string problem;
    };
    // Some characters are refused only by position: '~' at the start, ':' or a backslash at the
    // end, and '%' in the target, while the table above accepts per%cent as an input.
    const Case cases[] = {
        {"semicolon", "res.c", "semi;/in.bin", "it holds ';'"},
        {"pipe", "res.c", "pipe|/in.bin", "it holds '|'"},
        {"tab", "res.c", "tab\t/in.bin", "it holds the control character U+0009"},
        {"newline", "res.c", "new\nline/in.bin", "it holds the control character U+000A"},
        {"parenthesis, an archive to make", "res.c", "lib(1).a", "it holds '('"},
        {"equals, a variable to make", "res.c", "a=b", "it holds '='"},
        {"bracket, a wildcard to make", "res.c", "a[1].bin", "it holds '['"},
        {"star", "res.c", "a*b", "it holds '*'"},
        {"quote", "res.c", "it's.bin", "it holds '''"},
        {"ampersand", "res.c", "a&b", "it holds '&'"},
        {"leading tilde", "res.c", "~user/in.bin", "it starts with '~'"},
        {"trailing backslash", "res.c", "in\\", "it ends in '\\'"},
        {"backslash before hash", "res.c", "a\\#b", "it holds '\\#'"},
        {"backslash before colon", "res.c", "a\\:b", "it holds '\\:'"},
        {"trailing colon", "res.c", "in:", "it ends in ':'"},
        {"percent in the target", "res%1.c", "in.bin", "'%' would make it a pattern"},
        {"target with a semicolon", "re;s.c", "in.bin", "it holds ';'"},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        // Rows with the ordinary in.bin are about the target, so the message must name that
        // instead.
        const std::string named = c.input == "in.bin" ? c.target : c.input;
        Error error;
        // plain.bin stands first to show that the check goes on past an acceptable input.
        CHECK_FALSE(checkDepfilePaths(c.target, {"plain.bin", c.input}, &error));
        CHECK(error.kind == ErrorKind::Input);
        // The quoted path shows a tab as \x09, while the problem text calls the same character
        // U+0009.
        CHECK(error.text()
              == "Cannot list \"" + replaced(replaced(test::nativeSeparators(named), "\t", "\\x09"), "\n", "\\x0A")
                  + "\" in the dependency file: " + c.problem + ", which Make and Ninja cannot both read back");
    }
    // A space, and a colon with more text behind it, can be escaped for both tools and are
    // accepted.
    Error error;
    CHECK(checkDepfilePaths("res.c", {"plain.bin", "a b/c:d.bin"}, &error));
}

/*
 * Runs whole conversions on real files in temporary folders and reads back what they leave on
 * disk. Tests of failure put earlier files at the output path or take a snapshot of the folder
 * before the run, then compare afterwards, so that a partial output or a leftover file shows.
 * Plain runs go through test::convert with a set of options; tests that need a memory limit, a
 * budget or a map build a Request, set its fields and pass it to convert. Callbacks in
 * options.control let a test change a file or cancel while a run is under way.
 */
#include "Naming.h"
#include "TestSupport.h"
#include "doctest.h"
#include "inputs/GzipMember.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

using namespace marovex;
using test::contains;

namespace {

// Counts matches that do not overlap, since the search goes on after the end of the last match.
// The part must not be empty: the position would then stay where it is and the loop would not end.
size_t occurrences(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Keeps the keys of a snapshot and drops the values, for tests that check which files exist and
// compare contents separately. The map is sorted, so two such lists can be compared directly.
std::vector<std::string> names(const std::map<std::string, std::string> &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : folder)
        names.push_back(entry.first);
    return names;
}

} // namespace

// A file added to a walked folder after it was listed would be missing from
// outputs that look newer than the folder: the run fails instead, and leaves
// the previous files.
TEST_CASE("a folder that changes during the run fails it")
{
    test::TempDir dir;
    test::makeFolders(dir.file("www/css"));
    test::writeFile(dir.file("www/index.html"), "index");
    test::writeFile(dir.file("www/css/site.css"), "css");
    const std::string output = dir.file("res.c");
    // The source has an earlier version but the header has none, so the checks after the failed
    // run cover both a file that must be kept and one that must not appear.
    test::writeFile(output, "previous");

    test::Options options;
    // Makes the callback write the file on its first call and not again. It stays true for the
    // second run, which shares these options, so that run sees a folder that no longer changes.
    bool added = false;
    options.control.progress = [&](std::int64_t, std::int64_t) {
        if (!added) {
            added = true;
            test::writeFile(dir.file("www/css/late.css"), "late");
        }
    };
    Result result = test::convert({dir.file("www")}, output, options);
    CHECK_FALSE(result);
    // The message names www/css, the subfolder that got the new file, and not www, the folder that
    // was passed in.
    CHECK(test::errorText(result)
          == "Cannot embed the folder \"" + test::nativeSeparators(dir.file("www/css"))
              + "\": it changed during the run; run again");
    CHECK(test::readFile(output) == "previous");
    CHECK(test::readFile(headerPath(output)) == "<missing>");

    // Run again, it takes the new file.
    result = test::convert({dir.file("www")}, output, options);
    REQUIRE_MESSAGE(bool(result), test::errorText(result));
    CHECK(contains(test::readFile(headerPath(output)), "// css/late.css - "));
}

TEST_CASE("the header is the same in every source format")
{
    test::TempDir dir;
    // The second input is empty and has a name outside ASCII, so the formats must also agree on a
    // length of zero and on how such a name is mapped.
    const std::vector<std::string> inputs = {dir.file("a.bin"), dir.file("图标.png")};
    test::writeFile(inputs[0], test::randomBytes(1000, 5));
    test::writeFile(inputs[1], "");
    std::string headers[3];
    const OutputFormat formats[3] = {OutputFormat::Array, OutputFormat::String, OutputFormat::Incbin};
    for (int i = 0; i < 3; ++i) {
        test::Options options;
        options.format = formats[i];
        // Every format gets an output name of its own, so equal headers also show that the header
        // does not depend on the name of the output.
        const std::string output = dir.file("res" + std::to_string(i) + ".c");
        REQUIRE(test::convert(inputs, output, options));
        headers[i] = test::readFile(headerPath(output));
    }
    // Ties the first header to a known length, so that the two comparisons below cannot pass on
    // three headers that are equal but wrong.
    CHECK(contains(headers[0], "#define _a_bin_length 1000\n"));
    CHECK(headers[1] == headers[0]);
    CHECK(headers[2] == headers[0]);
}

// However it is spelt, one file gives one array: two would not compile.
TEST_CASE("the same input named twice is converted once")
{
    test::TempDir dir;
    // The folder has to exist, because the second spelling of the input goes through it and back
    // out.
    test::makeFolders(dir.file("sub"));
    const std::string input = dir.file("a.bin");
    test::writeFile(input, "xy");
    const std::string output = dir.file("res.c");

    const Result result = test::convert({input, dir.file("sub/../a.bin"), input}, output);
    REQUIRE_MESSAGE(bool(result), test::errorText(result));
    // The bytes of "xy" are 0x78 and 0x79. The closing 0x00 is added by the format and is not
    // counted, so the header gives a length of 2.
    CHECK(test::readFile(output) == "const unsigned char _a_bin[] = \n{\n\t0x78,0x79,0x00\n};\n\n");
    CHECK(occurrences(test::readFile(headerPath(output)), "#define _a_bin_length 2\n") == 1);
}

TEST_CASE("no inputs give empty files")
{
    test::TempDir dir;
    const std::string output = dir.file("res.c");
    // An older source is there first, so the empty result has to come from the run replacing it
    // and not from the file being left alone.
    test::writeFile(output, "old");
    REQUIRE(test::convert({}, output));
    CHECK(test::readFile(output).empty());
    CHECK(test::readFile(headerPath(output)) == test::kHeaderOpening + test::kHeaderClosing);
}

// Files found in folders are named by their relative paths, and their
// identifiers come from those names; what would clash or loop is refused.
TEST_CASE("files in folders are named by their relative paths")
{
    struct Case
    {
        const char *name;
        std::vector<std::string> files; // created under the run's folder
        std::vector<std::string> inputs;
        std::string output;
        std::string expected; // the header's "name identifier" pairs, or the reason's start
    };
    // Both clashes come from mapping separators and punctuation to underscores: www/a-b/x and
    // www/a_b/x each give _a_b_x, and css/site.css gives the same _css_site_css as a direct
    // css_site.css. The row with .gen succeeds and lists a.txt alone, which shows that the walk
    // passes over the hidden folder, so an output there does not feed into its own input. The
    // order of the expected pairs counts too: inputs as passed, and files of a folder sorted by
    // path.
    const Case cases[] = {
        {"equal names in two subfolders",
         {"www/css/site.css", "www/js/site.css", "www/index.html"},
         {"www"},
         "out/res.c",
         "css/site.css _css_site_css|index.html _index_html|js/site.css _js_site_css"},
        {"a folder and a file named directly",
         {"www/图标/a b.png", "logo.png"},
         {"logo.png", "www"},
         "out/res.c",
         "logo.png _logo_png|图标/a b.png _图标_a_b_png"},
        {"names that map to one identifier", {"www/a-b/x", "www/a_b/x"}, {"www"}, "out/res.c", "Cannot convert"},
        {"a subfolder's file against a file named directly",
         {"www/css/site.css", "css_site.css"},
         {"www", "css_site.css"},
         "out/res.c",
         "Cannot convert"},
        {"output inside a walked folder", {"www/a.txt"}, {"www"}, "www/res.c", "Cannot write"},
        {"output in a hidden folder inside", {"www/a.txt", "www/.gen/keep"}, {"www"}, "www/.gen/res.c", "a.txt _a_txt"},
        {"empty folder", {}, {"www"}, "out/res.c", ""},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        test::TempDir dir;
        test::makeFolders(dir.file("out"));
        // Made for every row, so that the empty folder row has a folder to walk although it
        // creates no files.
        test::makeFolders(dir.file("www"));
        for (const std::string &file : c.files) {
            // Makes the parent folder of the file first: "www/css/site.css" gives "www/css". A
            // name with no slash, such as "logo.png", gives an empty part, which stands for the
            // run's own folder.
            test::makeFolders(dir.file(file.substr(0, file.rfind('/') == std::string::npos ? 0 : file.rfind('/'))));
            test::writeFile(dir.file(file), file);
        }
        std::vector<std::string> paths;
        for (const std::string &input : c.inputs)
            paths.push_back(dir.file(input));
        // Taken after the inputs are written and before the run, so any difference later comes
        // from the conversion.
        const auto before = test::snapshot(dir.file("out"));

        const Result result = test::convert(paths, dir.file(c.output));
        // Expected texts that start with "Cannot " mark rows that must be refused. Just the start
        // of the message is compared, as the rest holds paths that differ from run to run.
        if (c.expected.rfind("Cannot ", 0) == 0) {
            CHECK_FALSE(result);
            CHECK_MESSAGE(test::errorText(result).rfind(c.expected, 0) == 0, test::errorText(result));
            CHECK(test::snapshot(dir.file("out")) == before);
            // The snapshot covers out, but one refused row writes into www, so that place is
            // checked by itself.
            CHECK(test::readFile(dir.file("www/res.c")) == "<missing>");
            continue;
        }
        REQUIRE_MESSAGE(bool(result), test::errorText(result));
        std::string pairs;
        std::istringstream lines(test::readFile(headerPath(dir.file(c.output))));
        // Holds two neighbouring lines at a time, because a file's name is in the comment line and
        // its identifier is in the declaration on the line after it.
        std::string line, next;
        std::getline(lines, line);
        while (std::getline(lines, next)) {
            if (line.rfind("// ", 0) == 0) {
                // The name lies between the leading "// " and the fixed text after it: in "//
                // a.txt - Static cast" that text starts at 8, so 8 - 3 = 5 characters are taken.
                // The identifier follows the 27 characters of "extern const unsigned char " and
                // ends before the three of "[];".
                const std::string name = line.substr(3, line.find(" - Static cast") - 3);
                // "extern const unsigned char <identifier>[];"
                const std::string identifier = next.substr(27, next.size() - 27 - 3);
                pairs += (pairs.empty() ? "" : "|") + name + ' ' + identifier;
            }
            line = next;
        }
        CHECK(pairs == c.expected);
    }
}

// A gzip member longer than the engine holds in memory is measured, then
// made again from the file straight into the source: the output must be the
// same bytes as when every member is held.
TEST_CASE("long gzip members are made again, to the same bytes")
{
    if (!gzipAvailable()) {
        MESSAGE("skipped: built without zlib");
        return;
    }
    for (const OutputFormat format : {OutputFormat::Array, OutputFormat::String}) {
        INFO(outputFormatName(format));
        test::TempDir dir;
        test::makeFolders(dir.file("www"));
        // Words drawn at random compress to about a third: members of about
        // 110 KB (several chunks of source) and 700 bytes; random bytes are
        // kept as they are.
        std::string words;
        const std::string noise = test::randomBytes(400000, 7);
        // The cast keeps the remainder between 0 and 28, the indexes of the 29 characters. A plain
        // char may be signed, and a negative value would index before the start of the string.
        for (const char c : noise)
            words += "abcdefghijklmnopqrstuvwxyz .\n"[static_cast<unsigned char>(c) % 29];
        test::writeFile(dir.file("www/long.txt"), words);
        test::writeFile(dir.file("www/short.txt"), words.substr(0, 2000));
        test::writeFile(dir.file("www/noise.bin"), test::randomBytes(50000, 8));

        std::string expected;
        // The default limit comes first and sets the expected bytes. With 1000 the long member is
        // over the limit while the short one still fits, and with 0 neither can be held, so both
        // ways of writing are compared, also mixed in one output.
        for (const std::int64_t held : {Request().heldMemberLimit, std::int64_t(1000), std::int64_t(0)}) {
            INFO("held up to " << held << " bytes");
            test::Options options;
            options.format = format;
            options.table = "web";
            options.compression = Compression::Gzip;
            const std::string output = dir.file("out-" + std::to_string(held) + ".c");
            // The limit is set on the Request itself, so this test calls convert directly.
            Request request = test::request({dir.file("www")}, output, options);
            request.heldMemberLimit = held;
            const Result result = convert(request, {});
            REQUIRE_MESSAGE(bool(result), test::errorText(result));
            // Source and header are compared as one text. The output's name changes with the
            // limit, so neither file may contain it.
            const std::string written = test::readFile(output) + test::readFile(headerPath(output));
            if (expected.empty()) {
                // Both texts stored as gzip, the noise as it is.
                CHECK(occurrences(written, ", \"gzip\", ") == 2);
                expected = written;
            } else {
                CHECK(written == expected);
            }
        }
    }
}

TEST_CASE("a run replaces the previous output")
{
    test::TempDir dir;
    const std::string input = dir.file("a");
    test::writeFile(input, "A");
    const std::string output = dir.file("res.c");
    // Far longer than the new source. If the run wrote over the old file without cutting it, the
    // remaining x characters would break the exact comparison below.
    test::writeFile(output, std::string(10000, 'x'));
    test::writeFile(headerPath(output), std::string(10000, 'y'));

    REQUIRE(test::convert({input}, output));
    CHECK(test::readFile(output) == "const unsigned char _a[] = \n{\n\t0x41,0x00\n};\n\n");
    CHECK(contains(test::readFile(headerPath(output)), "\n// a - "));
    if (!test::onWindows()) {
        // A new file gets the usual permissions, not those of a private
        // temporary file.
        const auto permissions = std::filesystem::status(std::filesystem::u8path(output)).permissions();
        CHECK((permissions & std::filesystem::perms::others_read) != std::filesystem::perms::none);
    }
}

TEST_CASE("a run reports its progress")
{
    test::TempDir dir;
    // The sizes are 100000 and 5 bytes, which gives the total of 100005 that the checks expect.
    const std::vector<std::string> inputs = {dir.file("a.bin"), dir.file("b.bin")};
    test::writeFile(inputs[0], test::randomBytes(100000, 1));
    test::writeFile(inputs[1], test::randomBytes(5, 2));

    std::vector<std::int64_t> done;
    std::int64_t measured = 0;
    bool totalsRight = true;
    test::Options options;
    // The total is 0 until the inputs have been measured beside the run;
    // from then on it is their whole size.
    options.control.progress = [&](std::int64_t bytes, std::int64_t total) {
        // Accepts an unknown total of 0 or the full one, and refuses a step back from the full
        // total to 0. The result is gathered over all calls and checked once after the run.
        totalsRight = totalsRight && (total == 0 || total == 100005) && total >= measured;
        measured = total;
        done.push_back(bytes);
    };
    REQUIRE(test::convert(inputs, dir.file("res.c"), options));
    CHECK(totalsRight);
    CHECK(done.size() >= 3);
    // Equal neighbours pass, so a report may repeat a count, but a count that goes down fails.
    CHECK(std::is_sorted(done.begin(), done.end()));
    CHECK(done.back() == 100005);
}

TEST_CASE("a cancel writes nothing")
{
    test::TempDir dir;
    const std::string input = dir.file("big.bin");
    // At 1 MiB the input is long enough that a run which ignored the cancel would be expected to
    // report progress more than once.
    test::writeFile(input, test::randomBytes(1 << 20, 3));
    const std::string output = dir.file("res.c");
    test::writeFile(output, "earlier source");
    // Names are enough here, since the earlier source is read back below. An extra name would be a
    // header or a temporary file left behind.
    const auto before = names(test::snapshot(dir.path()));

    // The options hold the address of this flag, so it has to live until the run has returned.
    std::atomic<bool> cancel{false};
    int calls = 0;
    test::Options options;
    options.control.cancel = &cancel;
    options.control.progress = [&](std::int64_t, std::int64_t) {
        ++calls;
        // Set from inside the first report. The count of 1 checked below shows that the run stops
        // before it reports again.
        cancel = true;
    };
    const Result result = test::convert({input}, output, options);
    CHECK_FALSE(result);
    REQUIRE(result.error);
    CHECK(result.error->kind == ErrorKind::Cancelled);
    CHECK(test::errorText(result) == "Cancelled");
    CHECK(calls == 1);
    CHECK(test::readFile(output) == "earlier source");
    CHECK(names(test::snapshot(dir.path())) == before);
}

// Files compressed on threads ahead of the run stop with it: a cancel after
// the first file ends the run at once, with nothing written, and leaves no
// thread behind.
TEST_CASE("a cancel stops the files being compressed ahead")
{
    if (!gzipAvailable()) {
        MESSAGE("skipped: built without zlib");
        return;
    }
    test::TempDir dir;
    test::makeFolders(dir.file("www"));
    const std::string noise = test::randomBytes(300000, 5);
    std::string words;
    for (const char c : noise)
        words += "abcdefghij klmnop\n"[static_cast<unsigned char>(c) % 18];
    // Each page starts 1000 characters further into the same text, so no two are equal and their
    // sizes fall from 300000 to 289000 bytes. Twelve of them leave plenty of work pending when the
    // first is done.
    for (int i = 0; i < 12; ++i)
        test::writeFile(dir.file("www/page" + std::to_string(i) + ".html"), words.substr(size_t(i) * 1000));
    const auto before = names(test::snapshot(dir.path()));

    std::atomic<bool> cancel{false};
    int files = 0;
    test::Options options;
    options.table = "web";
    options.compression = Compression::Gzip;
    options.control.cancel = &cancel;
    // Records the latest count as well as cancelling, so a file reported after the cancel would
    // raise the count above 1 and fail the check.
    options.control.fileDone = [&](int done, int) {
        files = done;
        if (done == 1)
            cancel = true;
    };
    const Result result = test::convert({dir.file("www")}, dir.file("web.c"), options);
    REQUIRE(result.error);
    CHECK(result.error->kind == ErrorKind::Cancelled);
    CHECK(files == 1);
    // Shows that neither web.c, its header nor a temporary file remains in the folder.
    CHECK(names(test::snapshot(dir.path())) == before);
}

// A front end tells users and scripts apart by the kind (marovexc: usage
// errors exit 2), and gets the system's reason apart from the message.
TEST_CASE("errors have their kind and the system's reason apart")
{
    // In systemError, 0 means that the engine refuses by itself and gives no system reason; other
    // values are the errno whose text is expected. A path that goes through a.bin as if it were a
    // folder gives ENOTDIR, while a file that does not exist gives ENOENT.
    struct Case
    {
        const char *name;
        std::string input;
        std::string output;
        int align;
        std::string table;
        ErrorKind kind;
        int systemError;
    };
    const Case cases[] = {
        {"alignment", "a.bin", "res.c", 48, "", ErrorKind::Usage, 0},
        {"table name", "a.bin", "res.c", 0, "static", ErrorKind::Usage, 0},
        {"own header", "a.bin", "res.h", 0, "", ErrorKind::Usage, 0},
        {"missing input", "gone.bin", "res.c", 0, "", ErrorKind::Input, ENOENT},
        {"input in a file", "a.bin/b.bin", "res.c", 0, "", ErrorKind::Input, ENOTDIR},
        {"output is a folder", "a.bin", "sub", 0, "", ErrorKind::Output, 0},
        {"output in a file", "a.bin", "a.bin/res.c", 0, "", ErrorKind::Output, ENOTDIR},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        test::TempDir dir;
        test::writeFile(dir.file("a.bin"), "a");
        // Serves the row whose output path is an existing folder. That row is refused without a
        // system reason, though its kind is Output.
        test::makeFolders(dir.file("sub"));
        test::Options options;
        options.align = c.align;
        options.table = c.table;
        const Result result = test::convert({dir.file(c.input)}, dir.file(c.output), options);
        CHECK_FALSE(result);
        REQUIRE(result.error);
        CHECK(result.error->kind == c.kind);
        const std::string &reason = result.error->systemReason;
        // Windows words its reasons itself.
        if (test::onWindows())
            CHECK(reason.empty() == (c.systemError == 0));
        else
            CHECK(reason == (c.systemError != 0 ? std::strerror(c.systemError) : ""));
        // The full text still ends the message with the reason after a colon, so a front end that
        // prints text() alone loses nothing.
        if (c.systemError != 0)
            CHECK_MESSAGE(contains(result.error->text(), ": " + reason), result.error->text());
    }
}

TEST_CASE("a run that fails leaves the previous files")
{
    struct Case
    {
        const char *name;
        std::vector<std::string> inputs;
        std::string output;
        std::string named; // parts of the reason, "|" between them
    };
    // Paths are relative to a folder holding good.bin, a folder sub/, and an
    // earlier result res.c with its res.h. Every input named here exists
    // unless the row says otherwise, so only the reason given can fail it.
    const Case cases[] = {
        {"missing input", {"good.bin", "gone.bin"}, "res.c", "gone.bin"},
        {"output in a folder that is embedded", {"good.bin", "."}, "res.c", "res.c"},
        {"missing output folder", {"good.bin"}, "nowhere/res.c", "nowhere"},
        {"output is a folder", {"good.bin"}, "sub", "sub"},
        {"output ends in slash", {"good.bin"}, "sub/", "sub"},
        {"output is its header", {"good.bin"}, "res.h", "res.h"},
        {"input is the output", {"good.bin", "res.c"}, "res.c", "res.c"},
        {"input is the header", {"res.h"}, "res.c", "res.h"},
        {"input is the output, other spelling", {"sub/../res.c"}, "./res.c", "res.c"},
        {"control character in name", {"good.bin", "bad\nname"}, "res.c", "bad\\x0Aname"},
        {"tab", {"x\ty.bin"}, "res.c", "x\\x09y.bin"},
        {"delete", {"x\x7fy.bin"}, "res.c", "x\\x7Fy.bin"},
        {"C1 control", {"x\xc2\x85y.bin"}, "res.c", "x\\x85y.bin"},
        // Names that the generated code could not tell apart; each reason
        // names both files.
        {"same name, two folders", {"sub/logo.png", "good.bin", "logo.png"}, "res.c", "sub/logo.png|logo.png|_logo_png"},
        {"dot and underscore", {"a.b", "a_b"}, "res.c", "a.b|a_b|_a_b"},
        {"hyphen and space", {"my-file", "my file"}, "res.c", "my-file|my file|_my_file"},
        {"length macro, array first", {"data.length", "data"}, "res.c", "data.length|data|_data_length"},
        {"length macro, array last", {"data", "data.length"}, "res.c", "data.length|data|_data_length"},
    };
    // The last rows clash through a macro and not through two arrays: data gives the array _data
    // and the macro _data_length, and data.length gives an array that is also called _data_length.
    // Both orders are tried, so the clash has to be found whichever comes first.
    for (const Case &c : cases) {
        INFO(c.name);
        test::TempDir dir;
        test::makeFolders(dir.file("sub"));
        test::writeFile(dir.file("res.c"), "earlier source");
        test::writeFile(dir.file("res.h"), "earlier header");
        std::vector<std::string> paths;
        // Turns false when the file system refuses one of the names, such as one with a control
        // character. The row is then skipped, because the run would fail for a missing input and
        // not for the reason under test.
        bool named = true;
        for (const std::string &input : c.inputs) {
            paths.push_back(dir.file(input));
            // Creates just the inputs that are not there yet. Writing over res.c or res.h would
            // destroy the earlier contents checked below, "." is a folder already, and gone.bin
            // has to stay missing.
            if (input != "gone.bin" && !std::filesystem::exists(std::filesystem::u8path(paths.back())))
                named = named && test::tryWriteFile(paths.back(), "exists");
        }
        if (!named) {
            MESSAGE("skipped: this file system takes no such name");
            continue;
        }
        const auto before = names(test::snapshot(dir.path()));
        // One row names sub as the output and another sub/, so anything written inside that folder
        // has to show as well.
        const auto beforeInSub = names(test::snapshot(dir.file("sub")));

        const Result result = test::convert(paths, dir.file(c.output));
        CHECK_FALSE(result);
        const std::string error = test::errorText(result);
        // Each part between the bars must occur in the message. A clash row lists both files and
        // the shared identifier, so a message that names just one of the two fails.
        std::istringstream parts(c.named);
        for (std::string part; std::getline(parts, part, '|');)
            CHECK_MESSAGE(contains(error, test::nativeSeparators(part)), error);
        // A name may hold a line break, which would split the message, so controls are shown as
        // escapes: a newline as \x0A, and the two bytes 0xC2 0x85, which are the one character
        // U+0085 in UTF-8, as \x85.
        CHECK_FALSE(contains(error, "\n"));
        CHECK(test::readFile(dir.file("res.c")) == "earlier source");
        CHECK(test::readFile(dir.file("res.h")) == "earlier header");
        CHECK(names(test::snapshot(dir.path())) == before);
        CHECK(names(test::snapshot(dir.file("sub"))) == beforeInSub);
    }
}

// The comment line keeps the name exactly; nothing of it reaches the code.
TEST_CASE("names that look like code convert")
{
    struct Case
    {
        const char *name;
        std::string file;
        std::string identifier;
    };
    const Case cases[] = {
        {"code in the name", "a,b=system(\"echo INJECTED\")?0:0,c.bin", "_a_b_system__echo_INJECTED___0_0_c_bin"},
        {"comment and preprocessor", "x*#define y\\z.h", "_x__define_y_z_h"},
        {"trigraph", "what?\?=.txt", "_what____txt"},
        {"braces and quotes", "{'`<>|;}", "_________"},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        test::TempDir dir;
        const std::string input = dir.file(c.file);
        if (!test::tryWriteFile(input, "!")) {
            MESSAGE("skipped: this file system takes no such name");
            continue;
        }
        const std::string output = dir.file("res.c");
        const Result result = test::convert({input}, output);
        REQUIRE_MESSAGE(bool(result), test::errorText(result));
        // The whole file is compared, not a part of it, so any piece of the name that got outside
        // the identifier would fail the check. The content "!" is the byte 0x21.
        CHECK(test::readFile(output) == "const unsigned char " + c.identifier + "[] = \n{\n\t0x21,0x00\n};\n\n");
        CHECK(test::readFile(headerPath(output))
              == test::kHeaderOpening + "// " + c.file
                  + " - Static cast to \"const char*\" when you want to use with strxxx functions\n"
                    "extern const unsigned char "
                  + c.identifier + "[];\n#define " + c.identifier + "_length 1\n\n" + test::kHeaderClosing);
    }
}

// Budgets count the bytes as stored; a run over one writes nothing.
TEST_CASE("a run over a size budget writes nothing")
{
    test::TempDir dir;
    test::makeFolders(dir.file("www"));
    std::string text;
    // Each line has 33 characters, so the page is 13200 bytes. That is more than the 3000 of the
    // logo, which keeps the logo within the file budget used below.
    for (int i = 0; i < 400; ++i)
        text += "line " + std::to_string(i % 7) + " of a page that compresses\n";
    test::writeFile(dir.file("www/page.html"), text);
    test::writeFile(dir.file("www/logo.png"), test::randomBytes(3000, 9));
    const std::string output = dir.file("res.c");
    test::writeFile(output, "earlier source");
    const auto before = test::snapshot(dir.path());

    test::Options options;
    options.table = "web";
    Request request = test::request({dir.file("www")}, output, options);
    const std::int64_t page = std::int64_t(text.size());
    // One byte less than the page, so the page alone is over and the message has to give the
    // difference as 1.
    request.maxFileSize = page - 1;
    Result result = convert(request);
    CHECK_FALSE(result);
    CHECK(test::errorText(result)
          == "Cannot embed \"" + test::nativeSeparators(dir.file("www/page.html")) + "\": it is "
              + std::to_string(page) + " bytes as stored, 1 over the budget of " + std::to_string(page - 1)
              + " bytes for one file");
    CHECK(test::snapshot(dir.path()) == before);

    // Lifts the budget for one file, so that the next failure can come from the total alone: 13200
    // + 3000 = 16200 bytes against a budget of 16199.
    request.maxFileSize = -1;
    request.maxSize = page + 2999;
    result = convert(request);
    CHECK_FALSE(result);
    CHECK(contains(test::errorText(result), "1 over the budget"));
    CHECK(test::snapshot(dir.path()) == before);

    // Compressed, the page takes a fraction of its size, and both fit.
    if (gzipAvailable()) {
        // The total budget is still the one that just failed. The run passes because the budget
        // counts the compressed size of the page.
        request.compression = Compression::Gzip;
        result = convert(request);
        CHECK_MESSAGE(bool(result), test::errorText(result));
    }

    // -1 stands for no budget, but -2 is not read the same way: it is refused as a usage error.
    request.maxSize = -2;
    result = convert(request);
    REQUIRE(result.error);
    CHECK(result.error->kind == ErrorKind::Usage);
}

// The map goes with the output, all or nothing, and is a file of its own.
TEST_CASE("the map is written with the output, and never over another file")
{
    test::TempDir dir;
    test::makeFolders(dir.file("www"));
    test::writeFile(dir.file("www/a.txt"), "AAAA");
    test::writeFile(dir.file("logo.png"), "PNG");
    const std::string output = dir.file("res.obj");
    test::Options options;
    options.format = OutputFormat::Coff;
    options.align = 32;
    // One input is named directly and one is found in a folder, 3 and 4 bytes long, which gives
    // the total of 7 in the map.
    Request request = test::request({dir.file("logo.png"), dir.file("www")}, output, options);
    request.map = dir.file("res.json");
    request.mapFormat = MapFormat::Json;
    Result result = convert(request);
    REQUIRE_MESSAGE(bool(result), test::errorText(result));
    const std::string map = test::readFile(dir.file("res.json"));
    INFO(map);
    CHECK(contains(map, "{\"name\": \"logo.png\", \"array\": \"_logo_png\", \"stored\": 3, \"original\": 3, "
                        "\"encoding\": null, \"section\": \".rdata\", \"align\": 32},"));
    CHECK(contains(map, "\"total\": {\"files\": 2, \"stored\": 7, \"original\": 7}"));

    // Refused before anything is written: the map may be no other file of
    // the run, and no file in a folder that is embedded.
    const auto before = test::snapshot(dir.path());
    struct Case
    {
        const char *name;
        std::string map;
        std::string error;
    };
    const Case cases[] = {
        {"the output", "res.obj", "Cannot write the map \"%1\": it is the output, its header or the dependency file"},
        {"the header", "res.h", "Cannot write the map \"%1\": it is the output, its header or the dependency file"},
        {"an input", "logo.png", "Cannot write the map \"%1\": it is an input"},
        {"in a walked folder", "www/res.map", "Cannot write \"%1\" into the folder"},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        // The rest of the request is the one that has just succeeded, so the path of the map is
        // the sole reason for a refusal.
        request.map = dir.file(c.map);
        result = convert(request);
        CHECK_FALSE(result);
        std::string expected = c.error;
        // The messages quote the full path, which changes with the temporary folder, so it is
        // filled in here. Every row must contain the %1, or the replace has no valid position.
        expected.replace(expected.find("%1"), 2, test::nativeSeparators(dir.file(c.map)));
        CHECK_MESSAGE(test::errorText(result).rfind(expected, 0) == 0, test::errorText(result));
        CHECK(test::snapshot(dir.path()) == before);
    }
    // An empty path counts as a mistake in the request, not as a run without a map.
    request.map = "";
    result = convert(request);
    REQUIRE(result.error);
    CHECK(result.error->kind == ErrorKind::Usage);
}

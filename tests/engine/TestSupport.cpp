/*
 * Gives the tests their folders, files, shell commands and engine calls. Paths travel as UTF-8
 * strings with "/" and become filesystem paths only at the point of use, through native() and back
 * through engine(). Setup steps that a test cannot do without end it through REQUIRE_MESSAGE,
 * while the others report failure in what they return. A conversion goes from request(), which
 * turns Options into the engine's request, to marovex::convert().
 */
#include "TestSupport.h"

#include "doctest.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace test {

namespace {

// u8path() reads the bytes as UTF-8 on every platform; the plain path constructor would take them
// in the system's narrow encoding on Windows.
fs::path native(const std::string &path)
{
    return fs::u8path(path);
}

std::string engine(const fs::path &path)
{
    std::string text = path.u8string();
    for (char &c : text) {
        if (c == '\\')
            c = '/';
    }
    return text;
}

} // namespace

bool onWindows()
{
    return fs::path::preferred_separator == '\\';
}

TempDir::TempDir()
{
    std::random_device seed;
    std::mt19937 generator(seed());
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        const fs::path candidate = base / ("marovex-test-" + std::to_string(generator()));
        std::error_code error;
        // create_directory() returns false for a folder that already exists, so a name in use
        // leads to another attempt and two objects never share a folder.
        if (fs::create_directory(candidate, error))
            m_path = engine(candidate);
    }
    REQUIRE_MESSAGE(!m_path.empty(), "no temporary folder could be made");
}

TempDir::~TempDir()
{
    // Every call here takes an error code, because an exception leaving a destructor would end the
    // whole test run.
    std::error_code error;
    // A test may leave a folder unreadable; it is made readable again first.
    for (auto it = fs::recursive_directory_iterator(native(m_path), fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // The iterator enters a folder only when it is incremented, so the rights added here come
        // in time for the descent. Links are passed over, since is_directory() and permissions()
        // both follow them and would change a folder outside this one.
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(native(m_path), error);
}

std::string readFile(const std::string &path)
{
    std::ifstream in(native(path), std::ios::binary);
    if (!in)
        return "<missing>";
    std::ostringstream bytes;
    // An empty file sets failbit on bytes, as nothing was inserted, but str() still returns the
    // empty text.
    bytes << in.rdbuf();
    return bytes.str();
}

bool tryWriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(native(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Buffered bytes may reach the disk only on closing, so good() is asked afterwards. A failed
    // open shows there too, as its failbit stays set.
    out.close();
    return out.good();
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(native(path), std::ios::binary | std::ios::trunc);
    // Checked once after opening and once after closing, so a refused path and a failed write each
    // stop the test.
    REQUIRE_MESSAGE(out.good(), "cannot write " << path);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    REQUIRE_MESSAGE(out.good(), "cannot write " << path);
}

void makeFolders(const std::string &path)
{
    std::error_code error;
    // Folders that already exist are no error.
    fs::create_directories(native(path), error);
    REQUIRE_MESSAGE(!error, "cannot make " << path << ": " << error.message());
}

bool makeLink(const std::string &target, const std::string &path)
{
    std::error_code error;
    // The target need not exist, so a test can make a dangling link.
    fs::create_symlink(native(target), native(path), error);
    return !error;
}

bool isLink(const std::string &path)
{
    std::error_code error;
    return fs::is_symlink(native(path), error);
}

void setModified(const std::string &path, int secondsFromNow)
{
    std::error_code error;
    fs::last_write_time(native(path), fs::file_time_type::clock::now() + std::chrono::seconds(secondsFromNow), error);
    REQUIRE_MESSAGE(!error, "cannot set the time of " << path << ": " << error.message());
}

std::int64_t modifiedSeconds(const std::string &path)
{
    std::error_code error;
    const auto time = fs::last_write_time(native(path), error);
    // The file clock's epoch is up to the standard library, so these seconds serve for comparing
    // files with one another, not as calendar time.
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

std::string randomBytes(size_t count, std::uint32_t seed)
{
    // The standard fixes mt19937's sequence for a given seed, so the bytes are the same with every
    // library.
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char &byte : bytes)
        byte = char(generator() & 0xFF);
    return bytes;
}

std::map<std::string, std::string> snapshot(const std::string &folder)
{
    std::map<std::string, std::string> entries;
    std::error_code error;
    // A folder that cannot be opened gives an empty map, not a failure.
    for (const fs::directory_entry &entry : fs::directory_iterator(native(folder), error)) {
        const std::string name = entry.path().filename().u8string();
        std::string content;
        // Asked first, because is_directory() and is_regular_file() follow links and would report
        // the target's kind.
        if (entry.is_symlink(error))
            content = "-> " + engine(fs::read_symlink(entry.path(), error));
        else if (entry.is_directory(error))
            content = "<folder>";
        else if (entry.is_regular_file(error))
            content = readFile(engine(entry.path()));
        else
            content = "<special>";
        entries[name] = content;
    }
    return entries;
}

std::string nativeSeparators(std::string path)
{
    if (onWindows()) {
        for (char &c : path) {
            if (c == '/')
                c = '\\';
        }
    }
    return path;
}

namespace {

// Wraps text in single quotes, in which a POSIX shell expands nothing. A single quote inside
// closes the quoted part, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string &text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

int runIn(const std::string &folder, const std::string &command, std::string *output)
{
    // The command line below is written for a POSIX shell.
    if (onWindows())
        return -1;
    // std::system() hands back only a status, so the output goes through a file. It lies in a
    // folder of its own, where it cannot show up in a snapshot of the folder under test.
    TempDir scratch;
    const std::string said = scratch.file("output");
    // The parentheses make the redirection cover the whole of command, even one with several parts
    // such as "a; b". If cd fails, the command does not run.
    const std::string line = "cd " + shellQuoted(folder) + " && (" + command + ") > " + shellQuoted(said) + " 2>&1";
    const int status = std::system(line.c_str());
    if (output)
        *output = readFile(said);
    if (status == -1)
        return -1;
    // POSIX: the exit code sits in the second byte of the status.
    return (status >> 8) & 0xFF;
}

bool findProgram(const std::string &name)
{
    // "command -v" exits with 0 when the shell can resolve the name, without running the program.
    return !onWindows() && runIn(".", "command -v " + shellQuoted(name)) == 0;
}

marovex::Request request(const std::vector<std::string> &inputs, const std::string &output, const Options &options)
{
    marovex::Request request;
    request.inputs = inputs;
    request.output = output;
    request.format = options.format;
    request.machine = options.machine;
    request.target = options.target;
    // An empty text leaves the request's depfile as it was constructed, which differs from asking
    // for one with an empty path.
    if (!options.depfile.empty())
        request.depfile = options.depfile;
    request.align = options.align;
    request.section = options.section;
    request.table = options.table;
    request.compression = options.compression;
    return request;
}

marovex::Result convert(const std::vector<std::string> &inputs, const std::string &output, const Options &options)
{
    return marovex::convert(request(inputs, output, options), options.control);
}

std::string errorText(const marovex::Result &result)
{
    return result.error ? result.error->text() : std::string();
}

std::string counting(int count)
{
    std::string bytes;
    // Values past 255 wrap around: counting(257) ends in a zero byte again.
    for (int i = 0; i < count; ++i)
        bytes += char(i);
    return bytes;
}

std::string convertOne(const TempDir &dir, const std::string &name, const std::string &bytes,
                       const std::string &outputName, marovex::OutputFormat format)
{
    writeFile(dir.file(name), bytes);
    Options options;
    options.format = format;
    const marovex::Result result = convert({dir.file(name)}, dir.file(outputName), options);
    // Output and error text come back the same way, so a test can compare either with one expected
    // string.
    return result ? readFile(dir.file(outputName)) : errorText(result);
}

} // namespace test

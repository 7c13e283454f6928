#pragma once

// What the engine's tests share: a folder of their own, files in and out,
// folders as they are on disk, and the engine called with a request built
// in one line.

#include "Converter.h"
#include "doctest.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace test {

// A new empty folder under the system's temporary folder, removed with all
// it holds when the object goes. Paths are the engine's: UTF-8 and "/".
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return m_path; }
    std::string file(const std::string &name) const { return m_path + '/' + name; }

private:
    std::string m_path;
};

// The whole file, or "<missing>" when it cannot be read.
std::string readFile(const std::string &path);
// Fails the calling test when the file cannot be written whole.
void writeFile(const std::string &path, const std::string &bytes);
// The same for a name the file system may refuse ('"', '?' on Windows):
// false then.
bool tryWriteFile(const std::string &path, const std::string &bytes);
// Makes the folder and those above it.
void makeFolders(const std::string &path);
// A symbolic link at path to target, as given; false where links cannot be
// made (Windows without the privilege).
bool makeLink(const std::string &target, const std::string &path);
bool isLink(const std::string &path);
// The file's time set to now plus seconds (negative: in the past), and read
// back as seconds since the epoch.
void setModified(const std::string &path, int secondsFromNow);
std::int64_t modifiedSeconds(const std::string &path);

// The same bytes for the same seed on every run.
std::string randomBytes(size_t count, std::uint32_t seed);

// Every entry of a folder, hidden ones included, with what it holds, so a
// test sees any file that was changed, added, removed or replaced by one of
// another kind (a link, a folder, a FIFO or device).
std::map<std::string, std::string> snapshot(const std::string &folder);

bool onWindows();

// The path with "\" where Windows writes it, as the engine's messages show
// paths.
std::string nativeSeparators(std::string path);

// Runs a command line of the system's shell in folder and returns its exit
// code, with what it wrote to stdout and stderr in *output; -1 when it did
// not run. findProgram: whether the shell finds the program.
int runIn(const std::string &folder, const std::string &command, std::string *output = nullptr);
bool findProgram(const std::string &name);

// A request's settings besides its inputs and output, and the run's hooks.
struct Options
{
    marovex::OutputFormat format = marovex::OutputFormat::Array;
    marovex::CoffMachine machine = marovex::CoffMachine::X64;
    marovex::Target target = marovex::Target::Any;
    std::string depfile; // none when empty
    int align = 0;
    std::string section;
    std::string table;
    marovex::Compression compression = marovex::Compression::None;
    marovex::Control control;
};

marovex::Request request(const std::vector<std::string> &inputs, const std::string &output,
                         const Options &options = {});
marovex::Result convert(const std::vector<std::string> &inputs, const std::string &output,
                        const Options &options = {});
// The error's English text, empty for none.
std::string errorText(const marovex::Result &result);

inline bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// What every header opens and closes with: its declarations have C linkage
// in C++ too.
inline const std::string kHeaderOpening = "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
inline const std::string kHeaderClosing = "#ifdef __cplusplus\n}\n#endif\n";

// The bytes 0, 1, 2... count - 1.
std::string counting(int count);

// Writes bytes to a file of that name in dir, converts it into outputName
// there and returns the output, or the error's text.
std::string convertOne(const TempDir &dir, const std::string &name, const std::string &bytes,
                       const std::string &outputName, marovex::OutputFormat format);

} // namespace test

// Folders and lists as a failed check shows them.
namespace doctest {
template<>
struct StringMaker<std::map<std::string, std::string>>
{
    static String convert(const std::map<std::string, std::string> &entries)
    {
        std::string text = "{";
        for (const auto &entry : entries) {
            const std::string &content = entry.second;
            text += "\n  " + entry.first + ": "
                + (content.size() > 40 ? content.substr(0, 40) + "... (" + std::to_string(content.size()) + " bytes)"
                                       : content);
        }
        return (text + "\n}").c_str();
    }
};
template<>
struct StringMaker<std::vector<std::string>>
{
    static String convert(const std::vector<std::string> &items)
    {
        std::string text = "{";
        for (const std::string &item : items)
            text += "\n  " + item;
        return (text + "\n}").c_str();
    }
};
} // namespace doctest

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace marovex {

// New content for one file, written beside it and put in its place by one
// rename. Until commit() nothing at the file's path changes; destroying an
// uncommitted StagedFile discards the new content.
//
// Where the system allows (Linux), the new content has no name at all while
// it is written, so a killed run leaves nothing behind; it gets a short
// hidden name (".marovex-XXXXXXXX.tmp") only for the instant between being
// linked into the folder and renamed. Elsewhere that name is there from
// open() on. No name derived from the file's own name is used, so any name
// that the file system accepts can be replaced.
//
// A symbolic link at the path is written through: the file it points at is
// replaced, and the link stays. The new file takes the permissions of the
// file it replaces.
class StagedFile
{
public:
    explicit StagedFile(const std::string &path);
    ~StagedFile();

    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    bool open();
    bool write(const char *data, std::int64_t size);
    // Writes out what is buffered and waits until it is on disk.
    bool sync();
    bool commit();

    // The path as given, and the file that commit() replaces.
    const std::string &path() const { return m_path; }
    const std::string &target() const { return m_target; }
    // The native descriptor, for hints to the system while writing.
    std::intptr_t handle() const;
    // The system's error code of the last failure.
    int errorCode() const { return m_error; }

    // Removes the hidden files in folder that runs killed while writing
    // left behind (where the new content needs a name from the start), and
    // none that a live run holds: each run keeps its file locked.
    static void removeAbandoned(const std::string &folder);
    // Whether a file's own name is one that a run makes: ".marovex-", eight
    // lowercase hexadecimal digits, then suffix (".tmp", ".bak"). Nothing
    // else is ever removed as a run's leftover.
    static bool isRunName(const std::string &name, const char *suffix);

private:
    struct Private;

    bool fail(int errorCode);
    // Writes out what is buffered.
    bool flush();
    // Writes size bytes to the staged file; false with m_error set.
    bool writeOut(const char *data, size_t size);
    // A fresh ".marovex-XXXXXXXX.tmp" name in folder.
    static std::string hiddenName(const std::string &folder);

    std::string m_path;
    std::string m_target;
    int m_error = 0;
    std::vector<char> m_buffer;
    std::unique_ptr<Private> d;
};

// The file that writing to path writes: symbolic links followed.
std::string resolvedPath(const std::string &path);

} // namespace marovex

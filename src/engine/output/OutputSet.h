#pragma once

#include "Message.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace marovex {

// The files one run writes (the source, its header and perhaps a dependency
// file), replaced all together or not at all.
//
// Each file's new content is staged beside it (StagedFile). commit() syncs
// every staged file to disk, then, holding the system's lock on the first
// file's folder so that runs on the same output follow each other, replaces
// the files one after the other. If a replacement fails, the files already
// replaced get their previous content back, so a failed run leaves all of
// them as they were. Only a kill between two replacements, a window of
// microseconds, can leave a mix. Until commit() succeeds nothing outside the
// staged files changes, and destroying the set discards them.
//
// Every step returns false on failure and keeps the first error, naming
// the file concerned and giving the system's own words.
class OutputSet
{
public:
    explicit OutputSet(const std::vector<std::string> &paths);
    ~OutputSet();

    // Refuses a path that exists and is not a regular file (a folder, a
    // device, a FIFO), then stages every file.
    bool open();

    bool write(size_t file, const char *data, std::int64_t size);
    bool write(size_t file, const std::string &bytes) { return write(file, bytes.data(), std::int64_t(bytes.size())); }

    // The file is left untouched, its time included, when it already holds
    // exactly what was written to it; meant for small files (the header),
    // whose content is kept in memory.
    void keepWhenIdentical(size_t file);

    // commit() checks cancel until the first replacement and then stops
    // with a Cancelled error, having changed nothing.
    void setCancel(const std::atomic<bool> *cancel) { m_cancel = cancel; }
    // Called once, just before the first file is replaced; from then on the
    // run can no longer be cancelled, and it ends within moments.
    void setReplacingHook(std::function<void()> hook) { m_replacing = std::move(hook); }

    bool commit();

    const Error &error() const { return m_error; }

    // How long commit() waits for another run in the same folder to finish
    // replacing its files; as long as that run lives unless set.
    void setLockTimeout(int milliseconds) { m_lockTimeoutMs = milliseconds; }
    // Called once, with the folder, when commit() has waited about a second
    // for another run.
    void setWaitingHook(std::function<void(const std::string &folder)> hook) { m_waiting = std::move(hook); }

private:
    struct File;

    bool syncAll();
    bool replaceAll();
    void skipIdenticalFiles();
    bool keepPrevious(File &file);
    void restore(File &file);
    void syncFolders();
    bool cancelled();
    bool fail(Error error);
    bool writeFailed(const File &file);

    std::vector<std::unique_ptr<File>> m_files;
    Error m_error;
    bool m_failed = false;
    int m_lockTimeoutMs = -1;
    std::function<void(const std::string &)> m_waiting;
    const std::atomic<bool> *m_cancel = nullptr;
    std::function<void()> m_replacing;
};

} // namespace marovex

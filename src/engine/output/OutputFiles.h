#pragma once

#include <cstdint>
#include <string>

// What replacing the outputs needs from each system.

namespace marovex {

// Makes the folder's new names durable: a crash or power cut after the
// renames must not lose them. Nothing where the system does it by itself.
void syncFolder(const std::string &folder);

// Starts writing the range of a file being written out to disk, without
// waiting; nothing where the system has no such call.
void startWriteBack(std::intptr_t handle, std::int64_t offset, std::int64_t length);

// The content a file held before it was replaced, kept so that it can be
// put back when a later file of the same run cannot be replaced. On POSIX a
// descriptor keeps it readable after its name has gone to the new file; on
// Windows, where a file open by anyone cannot be replaced, a second name
// (".marovex-XXXXXXXX.bak" beside it, a hard link, or a copy where the file
// system has none) keeps it, and goes once the run is over.
class PreviousContent
{
public:
    PreviousContent() = default;
    ~PreviousContent();
    PreviousContent(const PreviousContent &) = delete;
    PreviousContent &operator=(const PreviousContent &) = delete;

    // Before path is replaced; false with the system's error code.
    bool keep(const std::string &path, int *errorCode);
    bool isKept() const { return m_kept; }
    // Puts the kept content back at path, never seen half written; false
    // with the system's error code.
    bool putBack(const std::string &path, int *errorCode);

private:
    bool m_kept = false;
    std::intptr_t m_handle = -1;
    std::string m_backup;
};

// Removes the kept contents (".marovex-XXXXXXXX.bak") that runs killed
// while replacing left in folder; called only while holding its lock, when
// no other run can be using one. Nothing where the system keeps none.
void removeAbandonedBackups(const std::string &folder);

// Removes a file; false with the system's error code.
bool removeFile(const std::string &path, int *errorCode);

} // namespace marovex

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

// The content a file held before it was replaced, readable through a handle
// that stays open after its name has gone to the new file, so it can be put
// back without a second name in the folder.
class PreviousContent
{
public:
    PreviousContent() = default;
    ~PreviousContent();
    PreviousContent(const PreviousContent &) = delete;
    PreviousContent &operator=(const PreviousContent &) = delete;

    // False with the system's error code.
    bool open(const std::string &path, int *errorCode);
    bool isOpen() const { return m_handle != -1; }
    // From the start: up to capacity bytes; 0 at the end; -1 on failure
    // with the system's error code.
    bool rewind(int *errorCode);
    std::int64_t read(char *buffer, std::int64_t capacity, int *errorCode);

private:
    std::intptr_t m_handle = -1;
};

// Removes a file; false with the system's error code.
bool removeFile(const std::string &path, int *errorCode);

} // namespace marovex

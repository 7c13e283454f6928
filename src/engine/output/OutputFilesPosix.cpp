#include "output/OutputFiles.h"

#include "output/StagedFile.h"
#include "system/FileSystem.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace marovex {

void syncFolder(const std::string &folder)
{
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
}

// Starting the write-back of a large file as it grows lets the disk work
// while later bytes are formatted, instead of all at once in the final sync.
void startWriteBack(std::intptr_t handle, std::int64_t offset, std::int64_t length)
{
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(int(handle), off_t(offset), off_t(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)handle;
    (void)offset;
    (void)length;
#endif
}

PreviousContent::~PreviousContent()
{
    if (m_handle != -1)
        ::close(int(m_handle));
}

bool PreviousContent::keep(const std::string &path, int *errorCode)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *errorCode = errno;
        return false;
    }
    m_handle = fd;
    m_kept = true;
    return true;
}

// Copied into a staged file, which then replaces the new content.
bool PreviousContent::putBack(const std::string &path, int *errorCode)
{
    constexpr size_t kChunk = size_t(1) << 20;
    StagedFile back(path);
    int failure = 0;
    bool copied = back.open();
    if (copied && ::lseek(int(m_handle), 0, SEEK_SET) != 0) {
        failure = errno;
        copied = false;
    }
    std::string chunk(kChunk, '\0');
    while (copied) {
        const ssize_t got = ::read(int(m_handle), &chunk[0], kChunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0)
                failure = errno;
            copied = got == 0;
            break;
        }
        copied = back.write(chunk.data(), got);
    }
    if (copied && back.sync() && back.commit())
        return true;
    *errorCode = failure != 0 ? failure : back.errorCode();
    return false;
}

void removeAbandonedBackups(const std::string &)
{
}

bool removeFile(const std::string &path, int *errorCode)
{
    if (::unlink(path.c_str()) == 0)
        return true;
    *errorCode = errno;
    return false;
}

} // namespace marovex

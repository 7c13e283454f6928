/*
 * Wraps the POSIX calls for replacing outputs while their old content stays readable.
 * PreviousContent owns its descriptor from a successful open() until destruction, and rewind() and
 * read() share its file offset. These and removeFile() hand back errno on failure, while
 * syncFolder() and startWriteBack() report nothing.
 */
#include "OutputFiles.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace marovex {

void syncFolder(const std::string &folder)
{
    // A folder cannot be opened for writing; a read-only descriptor is enough for fsync() to flush
    // its entries.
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

bool PreviousContent::open(const std::string &path, int *errorCode)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *errorCode = errno;
        return false;
    }
    m_handle = fd;
    return true;
}

bool PreviousContent::rewind(int *errorCode)
{
    if (::lseek(int(m_handle), 0, SEEK_SET) == 0)
        return true;
    *errorCode = errno;
    return false;
}

std::int64_t PreviousContent::read(char *buffer, std::int64_t capacity, int *errorCode)
{
    // Retries only when a signal interrupted the call before any byte arrived. A short count is
    // returned as it is, so only 0 means the end.
    for (;;) {
        const ssize_t got = ::read(int(m_handle), buffer, size_t(capacity));
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            *errorCode = errno;
            return -1;
        }
    }
}

bool removeFile(const std::string &path, int *errorCode)
{
    if (::unlink(path.c_str()) == 0)
        return true;
    *errorCode = errno;
    return false;
}

} // namespace marovex

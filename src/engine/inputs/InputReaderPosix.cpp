/*
 * Opens and reads an input through POSIX calls. open() stores the descriptor in m_handle only once
 * fstat() has shown a regular file, and closes it itself on a refusal before that. From then on
 * readSome() reads from it and the destructor closes it.
 */
#include "inputs/InputReader.h"

#include "Paths.h"
#include "system/LongPathPosix.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marovex {

InputReader::~InputReader()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
}

// open() of a FIFO waits for a writer unless O_NONBLOCK is given. Reads of
// a regular file ignore the flag, so it stays.
bool InputReader::open(const std::string &path, Error *error)
{
    m_path = path;
    int errorCode = 0;
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    const int fd = LongPath(path).open(O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, &errorCode);
    if (fd < 0) {
        *error = systemRefusal(EngineText::tr("Cannot open %1: %2"), path, errorCode);
        return false;
    }
    struct stat status;
    // Asks about the open descriptor, not the path, so the file checked is the file read. errno is
    // used before close(), which may change it.
    if (::fstat(fd, &status) != 0) {
        *error = systemRefusal(EngineText::tr("Cannot open %1: %2"), path, errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *error = {ErrorKind::Input,
                  S_ISDIR(status.st_mode) ? EngineText::tr("Cannot read %1: it is a folder").arg(quotedPath(path))
                                          : EngineText::tr("Cannot read %1: it is not a regular file")
                                                .arg(quotedPath(path)),
                  {}};
        ::close(fd);
        return false;
    }
    m_handle = fd;
    m_size = std::int64_t(status.st_size);
    return true;
}

std::int64_t InputReader::readSome(char *buffer, std::int64_t capacity, int *errorCode)
{
    for (;;) {
        const ssize_t got = ::read(int(m_handle), buffer, size_t(capacity));
        if (got >= 0)
            return std::int64_t(got);
        if (errno != EINTR) {
            *errorCode = errno;
            return -1;
        }
    }
}

} // namespace marovex

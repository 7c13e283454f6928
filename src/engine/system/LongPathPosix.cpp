/*
 * Splits an overlong path into stretches and opens them one after another, each relative to the
 * folder before. The constructor does the walking and keeps the last folder, the remaining name
 * and the first error. open() and status() then make one call with these or report that error, and
 * the destructor closes the folder.
 */
#include "system/LongPathPosix.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace marovex {

LongPath::LongPath(const std::string &path)
    : m_folder(AT_FDCWD)
{
    size_t start = 0;
    while (path.size() - start >= PATH_MAX) {
        // The longest stretch of whole names that the system takes; a root
        // "/" is a stretch of its own.
        const size_t cut = path.rfind('/', start + PATH_MAX - 1);
        // No "/" within reach means a single name is too long to be split.
        if (cut == std::string::npos || cut < start) {
            m_error = ENAMETOOLONG;
            return;
        }
        if (cut == start && start > 0) { // "//": an empty name
            ++start;
            continue;
        }
        const std::string stretch = cut == start ? std::string("/") : path.substr(start, cut - start);
        const int next = ::openat(m_folder, stretch.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (next < 0)
            m_error = errno;
        // The old folder is closed only after the next was opened through it; AT_FDCWD is a
        // marker, not a descriptor to close.
        if (m_folder != AT_FDCWD)
            ::close(m_folder);
        m_folder = next;
        if (next < 0)
            return;
        start = cut + 1;
    }
    m_name = path.substr(start);
    if (m_name.empty())
        m_name = ".";
}

int LongPath::open(int flags, int *errorCode) const
{
    const int fd = m_error != 0 ? -1 : ::openat(m_folder, m_name.c_str(), flags);
    if (fd < 0)
        *errorCode = m_error != 0 ? m_error : errno;
    return fd;
}

bool LongPath::status(struct stat *info, int *errorCode) const
{
    if (m_error == 0 && ::fstatat(m_folder, m_name.c_str(), info, 0) == 0)
        return true;
    *errorCode = m_error != 0 ? m_error : errno;
    return false;
}

LongPath::~LongPath()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

} // namespace marovex

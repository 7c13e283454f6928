#include "LongPathPosix.h"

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

LongPath::~LongPath()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

} // namespace marovex

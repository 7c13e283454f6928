#include "output/FolderLock.h"

#include "output/FolderLockDescriptor.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace marovex {

// Systems without Linux's abstract sockets lock the folder itself with
// flock(), which other programs can take too, and which needs the folder to
// be readable.
FolderLock::Attempt FolderLock::tryLock(const std::string &folder)
{
    if (d->fd < 0) {
        d->fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (d->fd < 0)
            return refuse(folder, errno);
    }
    if (::flock(d->fd, LOCK_EX | LOCK_NB) == 0)
        return Acquired;
    if (errno == EWOULDBLOCK || errno == EINTR)
        return Busy;
    const int error = errno;
    unlock();
    return refuse(folder, error);
}

} // namespace marovex

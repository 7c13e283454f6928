#include "output/FolderLock.h"

#include "output/FolderLockDescriptor.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace marovex {

// A socket bound to a name in the abstract namespace: only a bind() of the
// same name can collide with it, no file is created for it, and the kernel
// frees the name when the last descriptor closes, also when the process is
// killed. Binding needs no permission on the folder, only its identity.
FolderLock::Attempt FolderLock::tryLock(const std::string &folder)
{
    struct stat status;
    if (::stat(folder.c_str(), &status) != 0) {
        return refuse(folder, errno);
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the abstract namespace.
    const int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1,
                                     "marovex-folder-lock/%llx:%llx", static_cast<unsigned long long>(status.st_dev),
                                     static_cast<unsigned long long>(status.st_ino));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return refuse(folder, errno);
    }
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address),
               socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(length)))
        == 0) {
        d->fd = fd;
        return Acquired;
    }
    const int error = errno;
    ::close(fd);
    if (error == EADDRINUSE)
        return Busy;
    return refuse(folder, error);
}

} // namespace marovex

#include "output/FolderLock.h"

#include "output/FolderLockDescriptor.h"

#include <unistd.h>

namespace marovex {

// What the POSIX locks share: the lock is held by a descriptor, and closing
// it lets go, also when the process ends.
FolderLock::FolderLock()
    : d(new Private)
{
}

FolderLock::~FolderLock()
{
    unlock();
    delete d;
}

void FolderLock::unlock()
{
    if (d->fd < 0)
        return;
    ::close(d->fd);
    d->fd = -1;
}

} // namespace marovex

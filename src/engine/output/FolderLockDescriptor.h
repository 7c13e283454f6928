#pragma once

#include "output/FolderLock.h"

namespace marovex {

// The POSIX locks' state: the descriptor that holds the lock, -1 when none.
struct FolderLock::Private
{
    int fd = -1;
};

} // namespace marovex

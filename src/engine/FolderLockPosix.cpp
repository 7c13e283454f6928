#include "FolderLock.h"

#include "EngineText.h"
#include "FilePaths.h"
#include "FolderLockDescriptor.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Systems without Linux's abstract sockets lock the folder itself with
// flock(), which other programs can take too, and which needs the folder to
// be readable.
FolderLock::Attempt FolderLock::tryLock(const QString &folder)
{
    if (d->fd < 0) {
        d->fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (d->fd < 0) {
            m_error = EngineText::tr("Cannot lock %1: %2").arg(quotedPath(folder), qt_error_string(errno));
            return Refused;
        }
    }
    if (::flock(d->fd, LOCK_EX | LOCK_NB) == 0)
        return Acquired;
    if (errno == EWOULDBLOCK || errno == EINTR)
        return Busy;
    m_error = EngineText::tr("Cannot lock %1: %2").arg(quotedPath(folder), qt_error_string(errno));
    unlock();
    return Refused;
}

/*
 * Opens first and checks afterwards: the descriptor is obtained without waiting, fstat() tells
 * whether it is a regular file, and only then does the QFile take it over. Each refusal closes
 * whatever was opened.
 */
#include "InputOpen.h"

#include "EngineText.h"
#include "FilePaths.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// open() of a FIFO waits for a writer unless O_NONBLOCK is given. Reads of
// a regular file ignore the flag, so it stays.
bool openInputFile(const QString &path, QFile *file, QString *reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *reason = EngineText::tr("Cannot open %1: %2").arg(quotedPath(path), qt_error_string(errno));
        return false;
    }
    // Asking the descriptor rather than the path means the file checked is the one read, even if
    // the name is replaced meanwhile.
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        *reason = EngineText::tr("Cannot open %1: %2").arg(quotedPath(path), qt_error_string(errno));
        ::close(fd);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *reason = S_ISDIR(status.st_mode)
            ? EngineText::tr("Cannot read %1: it is a folder").arg(quotedPath(path))
            : EngineText::tr("Cannot read %1: it is not a regular file").arg(quotedPath(path));
        ::close(fd);
        return false;
    }
    // AutoCloseHandle hands fd to file, so only the failure path closes it here.
    if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        *reason = EngineText::tr("Cannot open %1: %2").arg(quotedPath(path), file->errorString());
        ::close(fd);
        return false;
    }
    return true;
}

#include "StagedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#ifdef Q_OS_WIN
#include <QSaveFile>
#include <io.h>
#else
#include <cctype>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Writing goes through symbolic links to the file they point at, so that
// file is the one to replace.
QString resolvedPath(const QString &path)
{
    QFileInfo info(path);
    QString resolved = path;
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) {
        resolved = info.symLinkTarget();
        info.setFile(resolved);
    }
    return resolved;
}

} // namespace

#ifdef Q_OS_WIN

// Windows replaces a file by MoveFileEx, which QSaveFile already does well.
struct StagedFile::Private
{
    explicit Private(const QString &path)
        : save(path)
    {
    }
    QSaveFile save;
};

StagedFile::StagedFile(const QString &path)
    : m_path(path)
    , m_target(resolvedPath(path))
    , d(new Private(path))
{
}

StagedFile::~StagedFile() = default;

bool StagedFile::open()
{
    errno = 0;
    return d->save.open(QIODevice::WriteOnly) || fail(errno);
}

bool StagedFile::write(const char *data, qint64 size)
{
    errno = 0;
    return d->save.write(data, size) == size || fail(errno);
}

bool StagedFile::sync()
{
    errno = 0;
    if (!d->save.flush())
        return fail(errno);
    return _commit(int(d->save.handle())) == 0 || fail(errno);
}

bool StagedFile::commit()
{
    errno = 0;
    return d->save.commit() || fail(errno);
}

int StagedFile::handle() const
{
    return int(d->save.handle());
}

void StagedFile::removeAbandoned(const QString &)
{
}

bool StagedFile::fail(int errorCode)
{
    m_error = errorCode != 0 ? qt_error_string(errorCode) : d->save.errorString();
    return false;
}

#else

namespace {

QByteArray hiddenName(const QByteArray &folder)
{
    return folder + "/.marovex-"
        + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') + ".tmp";
}

bool isHiddenName(const char *name)
{
    static const char prefix[] = ".marovex-";
    if (std::strncmp(name, prefix, sizeof prefix - 1) != 0)
        return false;
    const char *digits = name + sizeof prefix - 1;
    for (int i = 0; i < 8; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(digits[i])))
            return false;
    }
    return std::strcmp(digits + 8, ".tmp") == 0;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The staged file is locked for as long as it is open, so another run can
// tell a live run's file from one that a killed run left. A file system
// without flock() (some FUSE ones) keeps what it has.
bool lockStaged(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

} // namespace

void StagedFile::removeAbandoned(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    DIR *listing = ::opendir(path.constData());
    if (!listing)
        return;
    while (const dirent *entry = ::readdir(listing)) {
        if (!isHiddenName(entry->d_name))
            continue;
        const QByteArray name = path + '/' + entry->d_name;
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened;
        struct stat named;
        // Locked by nobody, and the name still the file that was locked.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && lockStaged(fd)
            && ::lstat(name.constData(), &named) == 0 && sameFile(opened, named))
            ::unlink(name.constData());
        ::close(fd);
    }
    ::closedir(listing);
}

struct StagedFile::Private
{
    int fd = -1;
    QByteArray folder;
    QByteArray name; // set while the new content has a name in the folder
    QFile file;      // buffered writes on fd
};

StagedFile::StagedFile(const QString &path)
    : m_path(path)
    , m_target(resolvedPath(path))
    , d(new Private)
{
}

StagedFile::~StagedFile()
{
    d->file.close();
    if (d->fd >= 0)
        ::close(d->fd);
    if (!d->name.isEmpty())
        ::unlink(d->name.constData());
}

bool StagedFile::open()
{
    d->folder = QFile::encodeName(QFileInfo(m_target).absolutePath());
#ifdef O_TMPFILE
    // Linking an unnamed file into the folder goes through /proc.
    d->fd = ::open(d->folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (d->fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return fail(errno);
    if (d->fd >= 0 && ::access("/proc/self/fd", F_OK) != 0) {
        ::close(d->fd);
        d->fd = -1;
    }
#endif
    if (d->fd >= 0)
        lockStaged(d->fd);
    for (int attempt = 0; d->fd < 0; ++attempt) {
        const QByteArray name = hiddenName(d->folder);
        d->fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (d->fd < 0) {
            if (errno != EEXIST || attempt == 100)
                return fail(errno);
            continue;
        }
        // Another run cleaning up may have taken the new name for a killed
        // run's before it was locked; then it is gone, and another is made.
        struct stat opened;
        struct stat named;
        if (lockStaged(d->fd) && ::fstat(d->fd, &opened) == 0
            && (::lstat(name.constData(), &named) != 0 || !sameFile(opened, named))) {
            ::close(d->fd);
            d->fd = -1;
            continue;
        }
        d->name = name;
    }

    struct stat existing;
    if (::stat(QFile::encodeName(m_target).constData(), &existing) == 0)
        ::fchmod(d->fd, existing.st_mode & 07777);
    errno = 0;
    return d->file.open(d->fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) || fail(errno);
}

bool StagedFile::write(const char *data, qint64 size)
{
    errno = 0;
    return d->file.write(data, size) == size || fail(errno);
}

bool StagedFile::sync()
{
    errno = 0;
    if (!d->file.flush())
        return fail(errno);
#ifdef Q_OS_LINUX
    const int synced = ::fdatasync(d->fd);
#else
    const int synced = ::fsync(d->fd);
#endif
    return synced == 0 || fail(errno);
}

bool StagedFile::commit()
{
    errno = 0;
    if (!d->file.flush())
        return fail(errno);
    if (d->name.isEmpty()) {
        const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(d->fd);
        for (int attempt = 0; d->name.isEmpty(); ++attempt) {
            const QByteArray name = hiddenName(d->folder);
            if (::linkat(AT_FDCWD, unnamed.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                d->name = name;
            else if (errno != EEXIST || attempt == 100)
                return fail(errno);
        }
    }
    const int renamed = ::rename(d->name.constData(), QFile::encodeName(m_target).constData());
    const int error = errno;
    if (renamed != 0)
        ::unlink(d->name.constData());
    d->name.clear();
    if (renamed != 0)
        return fail(error);
    d->file.close();
    ::close(d->fd);
    d->fd = -1;
    return true;
}

int StagedFile::handle() const
{
    return d->fd;
}

bool StagedFile::fail(int errorCode)
{
    m_error = errorCode != 0 ? qt_error_string(errorCode) : d->file.errorString();
    return false;
}

#endif

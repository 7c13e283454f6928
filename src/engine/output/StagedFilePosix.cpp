#include "output/StagedFile.h"

#include "system/FileSystem.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marovex {

namespace {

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

bool isSymLink(const std::string &path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string linkTarget(const std::string &path)
{
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), &target[0], target.size());
        if (length < 0)
            return {};
        if (size_t(length) < target.size()) {
            target.resize(size_t(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    if (!isAbsolutePath(target))
        target = joinPath(folderPart(path), target);
    return target;
}

} // namespace

void StagedFile::removeAbandoned(const std::string &folder)
{
    DIR *listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    while (const dirent *entry = ::readdir(listing)) {
        if (!isRunName(entry->d_name, ".tmp"))
            continue;
        const std::string name = joinPath(folder, entry->d_name);
        const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened;
        struct stat named;
        // Locked by nobody, and the name still the file that was locked.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && lockStaged(fd)
            && ::lstat(name.c_str(), &named) == 0 && sameFile(opened, named))
            ::unlink(name.c_str());
        ::close(fd);
    }
    ::closedir(listing);
}

// Writing goes through symbolic links to the file they point at, so that
// file is the one to replace.
std::string resolvedPath(const std::string &path)
{
    std::string resolved = path;
    for (int depth = 0; depth < 128 && isSymLink(resolved); ++depth)
        resolved = linkTarget(resolved);
    return resolved;
}

struct StagedFile::Private
{
    int fd = -1;
    std::string folder;
    std::string name; // set while the new content has a name in the folder
};

StagedFile::StagedFile(const std::string &path)
    : m_path(path)
    , m_target(resolvedPath(path))
    , d(new Private)
{
}

StagedFile::~StagedFile()
{
    if (d->fd >= 0)
        ::close(d->fd);
    if (!d->name.empty())
        ::unlink(d->name.c_str());
}

bool StagedFile::open()
{
    d->folder = absoluteFolder(m_target);
#ifdef O_TMPFILE
    // Linking an unnamed file into the folder goes through /proc.
    d->fd = ::open(d->folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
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
        const std::string name = hiddenName(d->folder);
        d->fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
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
            && (::lstat(name.c_str(), &named) != 0 || !sameFile(opened, named))) {
            ::close(d->fd);
            d->fd = -1;
            continue;
        }
        d->name = name;
    }

    struct stat existing;
    if (::stat(m_target.c_str(), &existing) == 0)
        ::fchmod(d->fd, existing.st_mode & 07777);
    return true;
}

bool StagedFile::writeOut(const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(d->fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

bool StagedFile::sync()
{
    if (!flush())
        return false;
#ifdef __linux__
    const int synced = ::fdatasync(d->fd);
#else
    const int synced = ::fsync(d->fd);
#endif
    return synced == 0 || fail(errno);
}

bool StagedFile::commit()
{
    if (!flush())
        return false;
    if (d->name.empty()) {
        const std::string unnamed = "/proc/self/fd/" + std::to_string(d->fd);
        for (int attempt = 0; d->name.empty(); ++attempt) {
            const std::string name = hiddenName(d->folder);
            if (::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                d->name = name;
            else if (errno != EEXIST || attempt == 100)
                return fail(errno);
        }
    }
    const int renamed = ::rename(d->name.c_str(), m_target.c_str());
    const int error = errno;
    if (renamed != 0)
        ::unlink(d->name.c_str());
    d->name.clear();
    if (renamed != 0)
        return fail(error);
    ::close(d->fd);
    d->fd = -1;
    return true;
}

std::intptr_t StagedFile::handle() const
{
    return d->fd;
}

} // namespace marovex

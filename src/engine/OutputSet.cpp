#include "OutputSet.h"

#include "FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// How much written data may be pending before its write-back to disk is
// started; see OutputSet::startWriteBack().
constexpr qint64 kWriteBackWindow = qint64(16) << 20;

std::filesystem::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// QSaveFile writes through symbolic links to the file they point at, so
// that file is the one to keep and to restore.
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

// Returns 0 or the system's error code.
int syncToDisk(int handle)
{
#if defined(Q_OS_WIN)
    return _commit(handle) == 0 ? 0 : errno;
#elif defined(Q_OS_LINUX)
    return ::fdatasync(handle) == 0 ? 0 : errno;
#else
    return ::fsync(handle) == 0 ? 0 : errno;
#endif
}

// A crash or power cut after the renames must not lose the new names.
// Windows has no such call for folders and makes renames durable itself.
void syncFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder)
#else
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
#endif
}

} // namespace

struct OutputSet::File
{
    explicit File(const QString &path)
        : path(path)
        , save(path)
    {
    }

    QString path;
    QSaveFile save;
    QString target;   // where QSaveFile puts the new content
    QString previous; // a second name for the replaced content, while needed
    bool replaced = false;
    qint64 written = 0;
    qint64 writeBackStart = 0;
};

OutputSet::OutputSet(const QStringList &paths)
{
    for (const QString &path : paths)
        m_files.push_back(std::make_unique<File>(path));
}

OutputSet::~OutputSet()
{
    for (const auto &file : m_files) {
        if (!file->previous.isEmpty())
            QFile::remove(file->previous);
    }
}

bool OutputSet::open()
{
    for (const auto &file : m_files) {
        const QFileInfo info(file->path);
        if (info.exists() && !info.isFile()) {
            return fail(QStringLiteral("Cannot write %1: %2")
                            .arg(quotedPath(file->path),
                                 info.isDir() ? QStringLiteral("it is a folder")
                                              : QStringLiteral("it is not a regular file")));
        }
    }
    for (const auto &file : m_files) {
        // Buffered: many small inputs would otherwise cost several writes
        // each; large chunks still go straight through.
        errno = 0;
        if (!file->save.open(QIODevice::WriteOnly))
            return writeFailed(*file, errno);
        file->target = resolvedPath(file->path);
    }
    return true;
}

bool OutputSet::write(int index, const char *data, qint64 size)
{
    File &file = *m_files.at(size_t(index));
    errno = 0;
    if (file.save.write(data, size) != size)
        return writeFailed(file, errno);
    startWriteBack(file, size);
    return true;
}

bool OutputSet::commit()
{
    return syncAll() && replaceAll();
}

// Syncing every file before the first replacement lets the replacements
// follow each other without waiting for the disk in between.
bool OutputSet::syncAll()
{
    for (const auto &file : m_files) {
        errno = 0;
        if (!file->save.flush())
            return writeFailed(*file, errno);
        const int error = syncToDisk(int(file->save.handle()));
        if (error != 0)
            return writeFailed(*file, error);
    }
    return true;
}

bool OutputSet::replaceAll()
{
    if (m_files.empty())
        return true;

    const QString lockPath = m_files.front()->path + QLatin1String(".lock");
    QLockFile lock(lockPath);
    if (!lock.tryLock(m_lockTimeoutMs)) {
        const QString why = lock.error() == QLockFile::LockFailedError
            ? QStringLiteral("another run on the same output still holds it")
            : QStringLiteral("the lock file cannot be created");
        return fail(QStringLiteral("Cannot lock %1: %2").arg(quotedPath(lockPath), why));
    }

    bool replaced = true;
    for (size_t i = 0; i < m_files.size(); ++i) {
        File &file = *m_files[i];
        const bool last = i + 1 == m_files.size();
        if (!last && !keepPrevious(file)) {
            replaced = false;
            break;
        }
        errno = 0;
        if (!file.save.commit()) {
            replaced = writeFailed(file, errno);
            break;
        }
        file.replaced = true;
    }
    if (!replaced) {
        for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) {
            if ((*it)->replaced)
                restore(**it);
        }
    }
    for (const auto &file : m_files) {
        if (!file->previous.isEmpty() && QFile::remove(file->previous))
            file->previous.clear();
    }
    syncFolders();
    return replaced;
}

// Gives the content about to be replaced a second name, so it can be put
// back. A hard link costs nothing; where the file system has none, a copy.
bool OutputSet::keepPrevious(File &file)
{
    if (!QFileInfo::exists(file.target))
        return true;
    QString name;
    do {
        name = file.target
            + QStringLiteral(".previous-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    } while (QFileInfo::exists(name));

    std::error_code error;
    std::filesystem::create_hard_link(fsPath(file.target), fsPath(name), error);
    if (error && !QFile::copy(file.target, name)) {
        return fail(QStringLiteral("Cannot keep the previous %1 while it is replaced: %2")
                        .arg(quotedPath(file.target), QString::fromLocal8Bit(error.message().c_str())));
    }
    file.previous = name;
    return true;
}

void OutputSet::restore(File &file)
{
    std::error_code error;
    if (file.previous.isEmpty()) {
        std::filesystem::remove(fsPath(file.target), error);
    } else {
        std::filesystem::rename(fsPath(file.previous), fsPath(file.target), error);
        if (!error)
            file.previous.clear();
    }
    if (error) {
        m_error += QStringLiteral("; %1 could not be put back as it was: %2")
                       .arg(quotedPath(file.target), QString::fromLocal8Bit(error.message().c_str()));
        if (!file.previous.isEmpty()) {
            m_error += QStringLiteral(" (its previous content is kept as %1)").arg(quotedPath(file.previous));
            file.previous.clear();
        }
    }
}

void OutputSet::syncFolders()
{
    QSet<QString> folders;
    for (const auto &file : m_files)
        folders.insert(QFileInfo(file->target).absolutePath());
    for (const QString &folder : std::as_const(folders))
        syncFolder(folder);
}

// Starting the write-back of a large file as it grows lets the disk work
// while later bytes are formatted, instead of all at once in the final sync.
void OutputSet::startWriteBack(File &file, qint64 written)
{
#ifdef Q_OS_LINUX
    file.written += written;
    if (file.written - file.writeBackStart < kWriteBackWindow)
        return;
    ::sync_file_range(int(file.save.handle()), file.writeBackStart,
                      file.written - file.writeBackStart, SYNC_FILE_RANGE_WRITE);
    file.writeBackStart = file.written;
#else
    Q_UNUSED(file)
    Q_UNUSED(written)
#endif
}

bool OutputSet::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

// Qt sometimes reports "Unknown error" where the failing call set errno;
// the system's own words are what the user needs.
bool OutputSet::writeFailed(const File &file, int errorCode)
{
    return fail(QStringLiteral("Cannot write %1: %2")
                    .arg(quotedPath(file.path),
                         errorCode != 0 ? qt_error_string(errorCode) : file.save.errorString()));
}

#include "OutputSet.h"

#include "EngineText.h"
#include "FilePaths.h"
#include "FolderLock.h"
#include "StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <qt_windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// How much written data may be pending before its write-back to disk is
// started; see OutputSet::startWriteBack().
constexpr qint64 kWriteBackWindow = qint64(16) << 20;
constexpr qint64 kRestoreChunk = qint64(1) << 20;

// A crash or power cut after the renames must not lose the new names.
// Windows has no such call for folders and makes renames durable itself.
void syncFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder)
#else
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
#endif
}

// The content about to be replaced stays readable through this handle after
// its name has gone to the new file, so it can be put back without a second
// name in the folder. Windows lets a file be replaced while it is open only
// when every handle to it allows deleting.
bool openPrevious(const QString &path, QFile *file)
{
#ifdef Q_OS_WIN
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                        GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        ::CloseHandle(handle);
        return false;
    }
    return file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
#else
    file->setFileName(path);
    return file->open(QIODevice::ReadOnly);
#endif
}

} // namespace

struct OutputSet::File
{
    explicit File(const QString &path)
        : staged(path)
    {
    }

    StagedFile staged;
    QFile previous; // open while the replaced content may have to be put back
    bool hadPrevious = false;
    bool replaced = false;
    bool keepWhenIdentical = false;
    bool unchanged = false;
    QByteArray content; // only for a file kept when identical
    qint64 written = 0;
    qint64 writeBackStart = 0;
};

OutputSet::OutputSet(const QStringList &paths)
{
    for (const QString &path : paths)
        m_files.push_back(std::make_unique<File>(path));
}

OutputSet::~OutputSet() = default;

bool OutputSet::open()
{
    for (const auto &file : m_files) {
        const QFileInfo info(file->staged.path());
        if (info.exists() && !info.isFile()) {
            return fail(EngineText::tr("Cannot write %1: %2")
                            .arg(quotedPath(file->staged.path()),
                                 info.isDir() ? EngineText::tr("it is a folder")
                                              : EngineText::tr("it is not a regular file")));
        }
        // Said in words, not as the system's "No such file or directory",
        // which reads as if the output itself had to exist. The folder is
        // never created: a mistyped path must not leave folders behind.
        const QString folder = info.path();
        if (!info.exists() && !QFileInfo::exists(folder)) {
            return fail(EngineText::tr("Cannot write %1: the folder %2 does not exist")
                            .arg(quotedPath(file->staged.path()), quotedPath(folder)));
        }
    }
    QSet<QString> folders;
    for (const auto &file : m_files) {
        const QString folder = QFileInfo(file->staged.target()).absolutePath();
        if (!folders.contains(folder)) {
            folders.insert(folder);
            StagedFile::removeAbandoned(folder);
        }
        if (!file->staged.open())
            return writeFailed(*file);
    }
    return true;
}

void OutputSet::keepWhenIdentical(int index)
{
    m_files.at(size_t(index))->keepWhenIdentical = true;
}

bool OutputSet::write(int index, const char *data, qint64 size)
{
    File &file = *m_files.at(size_t(index));
    if (!file.staged.write(data, size))
        return writeFailed(file);
    if (file.keepWhenIdentical)
        file.content.append(data, int(size));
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
        if (cancelled())
            return false;
        if (!file->staged.sync())
            return writeFailed(*file);
    }
    return true;
}

bool OutputSet::replaceAll()
{
    if (m_files.empty())
        return true;

    FolderLock lock;
    const QString folder = QFileInfo(m_files.front()->staged.path()).absolutePath();
    if (m_waiting)
        lock.setWaitingHook([this, folder] { m_waiting(folder); });
    switch (lock.lock(folder, m_lockTimeoutMs, m_cancel)) {
    case FolderLock::Locked:
        break;
    case FolderLock::Cancelled:
        return fail(EngineText::tr("Cancelled"));
    case FolderLock::Failed:
        return fail(lock.errorString());
    }

    skipIdenticalFiles();
    std::vector<File *> pending;
    for (const auto &file : m_files) {
        if (!file->unchanged)
            pending.push_back(file.get());
    }
    for (size_t i = 0; i + 1 < pending.size(); ++i) {
        if (!keepPrevious(*pending[i]))
            return false;
    }
    if (cancelled())
        return false;
    if (m_replacing)
        m_replacing();

    bool replaced = true;
    for (File *file : pending) {
        if (!file->staged.commit()) {
            replaced = writeFailed(*file);
            break;
        }
        file->replaced = true;
    }
    if (!replaced) {
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
            if ((*it)->replaced)
                restore(**it);
        }
    }
    syncFolders();
    return replaced;
}

void OutputSet::skipIdenticalFiles()
{
    for (const auto &file : m_files) {
        if (!file->keepWhenIdentical)
            continue;
        QFile existing(file->staged.target());
        file->unchanged = existing.size() == file->content.size() && existing.open(QIODevice::ReadOnly)
            && existing.readAll() == file->content;
    }
}

bool OutputSet::keepPrevious(File &file)
{
    if (!QFileInfo::exists(file.staged.target()))
        return true;
    if (!openPrevious(file.staged.target(), &file.previous)) {
        return fail(EngineText::tr("Cannot keep the previous %1 while it is replaced: %2")
                        .arg(quotedPath(file.staged.target()), file.previous.errorString()));
    }
    file.hadPrevious = true;
    return true;
}

// Puts the previous content back the way any new content goes in, so the
// file is never seen half restored.
void OutputSet::restore(File &file)
{
    QString reason;
    if (!file.hadPrevious) {
        QFile newFile(file.staged.target());
        if (!newFile.remove())
            reason = newFile.errorString();
    } else {
        StagedFile back(file.staged.path());
        bool copied = back.open() && file.previous.seek(0);
        QByteArray chunk;
        while (copied && !file.previous.atEnd()) {
            chunk = file.previous.read(kRestoreChunk);
            copied = !chunk.isEmpty() && back.write(chunk.constData(), chunk.size());
        }
        if (!copied || !back.sync() || !back.commit())
            reason = back.errorString().isEmpty() ? file.previous.errorString() : back.errorString();
    }
    if (!reason.isEmpty()) {
        m_error += EngineText::tr("; %1 could not be put back as it was: %2")
                       .arg(quotedPath(file.staged.target()), reason);
    }
}

void OutputSet::syncFolders()
{
    QSet<QString> folders;
    for (const auto &file : m_files) {
        if (file->replaced)
            folders.insert(QFileInfo(file->staged.target()).absolutePath());
    }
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
    ::sync_file_range(file.staged.handle(), file.writeBackStart, file.written - file.writeBackStart,
                      SYNC_FILE_RANGE_WRITE);
    file.writeBackStart = file.written;
#else
    Q_UNUSED(file)
    Q_UNUSED(written)
#endif
}

bool OutputSet::cancelled()
{
    if (!m_cancel || !m_cancel->load())
        return false;
    fail(EngineText::tr("Cancelled"));
    return true;
}

bool OutputSet::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

bool OutputSet::writeFailed(const File &file)
{
    return fail(EngineText::tr("Cannot write %1: %2").arg(quotedPath(file.staged.path()), file.staged.errorString()));
}

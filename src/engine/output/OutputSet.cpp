/*
 * Writes a group of files so that they change together, with one StagedFile and one
 * PreviousContent per path. Data goes from write() into the staged file, and also into memory for
 * a file that is compared later. commit() then syncs all of them, takes the folder lock, drops the
 * identical ones, keeps the old contents and renames one file after another, undoing the renames
 * if one fails. Indexes given to the methods follow the order of the constructor's paths, and the
 * steps share m_error, where the first failure stays.
 */
#include "output/OutputSet.h"

#include "Paths.h"
#include "output/FolderLock.h"
#include "output/OutputFiles.h"
#include "output/StagedFile.h"
#include "system/FileSystem.h"

#include <set>

namespace marovex {

namespace {

// How much written data may be pending before its write-back to disk is
// started (startWriteBack()).
constexpr std::int64_t kWriteBackWindow = std::int64_t(16) << 20;

} // namespace

struct OutputSet::File
{
    explicit File(const std::string &path)
        : staged(path)
    {
    }

    StagedFile staged;
    PreviousContent previous; // kept while the replaced content may have to be put back
    bool replaced = false;
    bool keepWhenIdentical = false;
    // Set by skipIdenticalFiles() during commit(); such a file is never renamed into place, and
    // its staged content goes when the set is destroyed.
    bool unchanged = false;
    std::string content; // only for a file kept when identical
    std::int64_t written = 0;
    // Offset up to which write-back has been requested; written minus this is what write()
    // compares with kWriteBackWindow.
    std::int64_t writeBackStart = 0;
};

OutputSet::OutputSet(const std::vector<std::string> &paths)
{
    for (const std::string &path : paths)
        m_files.push_back(std::make_unique<File>(path));
}

// Defined here because deleting the unique_ptr<File> elements needs the complete File, which the
// header only declares.
OutputSet::~OutputSet() = default;

bool OutputSet::open()
{
    for (const auto &file : m_files) {
        const std::string &path = file->staged.path();
        const FileStatus status = fileStatus(path);
        if (!nameKeptAsGiven(path)) {
            return fail(Error::output(EngineText::tr("Cannot write %1: %2")
                                        .arg(quotedPath(path),
                                             EngineText::tr("Windows drops the dots and spaces at the end of a "
                                                            "name, so other programs would open another file"))));
        }
        if (status.type == FileType::Folder || status.type == FileType::Other) {
            return fail(Error::output(EngineText::tr("Cannot write %1: %2")
                                        .arg(quotedPath(path), status.type == FileType::Folder
                                                 ? EngineText::tr("it is a folder")
                                                 : EngineText::tr("it is not a regular file"))));
        }
        // Said in words, not as the system's "No such file or directory",
        // which reads as if the output itself had to exist. The folder is
        // never created: a mistyped path must not leave folders behind.
        const std::string folder = folderPart(path);
        const FileStatus folderStatus = fileStatus(folder);
        // Only two clean "missing" answers lead to this message; with an error code in either,
        // staged.open() below gets to report the system's own reason.
        if (status.type == FileType::Missing && status.error == 0 && folderStatus.type == FileType::Missing
            && folderStatus.error == 0) {
            return fail(Error::output(EngineText::tr("Cannot write %1: the folder %2 does not exist")
                                        .arg(quotedPath(path), quotedPath(folder))));
        }
    }
    // A second pass, so that a path refused above leaves no staged file for any other path. The
    // folder is the target's, since a link's new content is staged beside the file it points at,
    // and each folder is swept once.
    std::set<std::string> folders;
    for (const auto &file : m_files) {
        const std::string folder = absoluteFolder(file->staged.target());
        if (folders.insert(folder).second)
            StagedFile::removeAbandoned(folder);
        if (!file->staged.open())
            return writeFailed(*file);
    }
    return true;
}

// Has to be called before the first write() to that file: content collects only what is written
// afterwards, and the comparison needs all of it.
void OutputSet::keepWhenIdentical(size_t index)
{
    m_files.at(index)->keepWhenIdentical = true;
}

bool OutputSet::write(size_t index, const char *data, std::int64_t size)
{
    File &file = *m_files.at(index);
    if (!file.staged.write(data, size))
        return writeFailed(file);
    if (file.keepWhenIdentical)
        file.content.append(data, size_t(size));
    file.written += size;
    // With writes of 10 MiB, the first stays below the 16 MiB window; the second brings the
    // pending part to 20 MiB, so all 20 are requested and writeBackStart moves to 20 MiB.
    if (file.written - file.writeBackStart >= kWriteBackWindow) {
        startWriteBack(file.staged.handle(), file.writeBackStart, file.written - file.writeBackStart);
        file.writeBackStart = file.written;
    }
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
    // front() below needs at least one file.
    if (m_files.empty())
        return true;

    // Stays in scope until the function returns, so putting files back and syncing folders also
    // happen before it is destroyed.
    FolderLock lock;
    const std::string folder = absoluteFolder(m_files.front()->staged.path());
    if (m_waiting)
        lock.setWaitingHook([this, folder] { m_waiting(folder); });
    switch (lock.lock(folder, m_lockTimeoutMs, m_cancel)) {
    case FolderLock::Locked:
        break;
    case FolderLock::Cancelled:
        return fail(Error::cancelled());
    case FolderLock::Failed:
        return fail(lock.error());
    }

    // Only the holder of a folder's lock keeps contents there. A holder that
    // was killed while this run waited left its staged files too: they go
    // now rather than on the next run.
    removeAbandonedBackups(folder);
    if (lock.waited()) {
        std::set<std::string> swept;
        for (const auto &file : m_files) {
            const std::string stagedFolder = absoluteFolder(file->staged.target());
            if (swept.insert(stagedFolder).second)
                StagedFile::removeAbandoned(stagedFolder);
        }
    }
    // Compared only once the lock is held, so that the content read is what a run waited for has
    // left, not what it was about to replace.
    skipIdenticalFiles();
    std::vector<File *> pending;
    for (const auto &file : m_files) {
        if (!file->unchanged)
            pending.push_back(file.get());
    }
    // The last pending file needs no kept content: if its rename fails it is still the old file,
    // and if it succeeds nothing is left to fail. Of three files the first two are kept, of one
    // none. Writing i + 1 also avoids the wrap of size() - 1 when nothing is pending.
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
        // Only renamed files are marked: if the third of three fails, the second is put back, then
        // the first, and the third is left alone.
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
            if ((*it)->replaced)
                restore(**it);
        }
    }
    // Needed after a rollback too, as putting a file back changes its folder again; restore()
    // leaves the replaced mark set, so those folders are included.
    syncFolders();
    return replaced;
}

void OutputSet::skipIdenticalFiles()
{
    for (const auto &file : m_files) {
        if (!file->keepWhenIdentical)
            continue;
        const FileStatus status = fileStatus(file->staged.target());
        std::string existing;
        int errorCode = 0;
        // The size is checked first to spare reading a file that must differ. A failed read counts
        // as a difference, so the file is simply replaced and errorCode is not reported.
        file->unchanged = status.type == FileType::File && status.size == std::int64_t(file->content.size())
            && readWholeFile(file->staged.target(), &existing, &errorCode) && existing == file->content;
    }
}

bool OutputSet::keepPrevious(File &file)
{
    const std::string &target = file.staged.target();
    // With no file there, nothing is kept, and restore() later takes that as the sign to delete
    // the new file.
    if (!exists(target))
        return true;
    int errorCode = 0;
    if (!file.previous.keep(target, &errorCode)) {
        return fail(Error::fromSystem(ErrorKind::Output,
                                      EngineText::tr("Cannot keep the previous %1 while it is replaced: %2"), target,
                                      errorCode));
    }
    return true;
}

void OutputSet::restore(File &file)
{
    int errorCode = 0;
    // The last pending file, the one without a kept content by design, cannot get here, because a
    // rollback means that it was not renamed. So isKept() being false means that no file existed
    // before.
    const bool restored = file.previous.isKept() ? file.previous.putBack(file.staged.path(), &errorCode)
                                                 : removeFile(file.staged.target(), &errorCode);
    // Changes the message directly, because fail() would drop a second error. The original failure
    // stays in front, and each file that cannot be put back adds its own reason.
    if (!restored) {
        m_error.message = EngineText::tr("%1; %2 could not be put back as it was: %3")
                              .arg(std::move(m_error.message), quotedPath(file.staged.target()),
                                   systemReason(errorCode));
    }
}

void OutputSet::syncFolders()
{
    std::set<std::string> folders;
    for (const auto &file : m_files) {
        if (file->replaced)
            folders.insert(absoluteFolder(file->staged.target()));
    }
    for (const std::string &folder : folders)
        syncFolder(folder);
}

// Also records the Cancelled error, so callers only have to return false. Without a cancel flag it
// is always false.
bool OutputSet::cancelled()
{
    if (!m_cancel || !m_cancel->load())
        return false;
    fail(Error::cancelled());
    return true;
}

// Always returns false, so that a caller can record the error and leave in one statement.
bool OutputSet::fail(Error error)
{
    if (!m_failed) {
        m_failed = true;
        m_error = std::move(error);
    }
    return false;
}

bool OutputSet::writeFailed(const File &file)
{
    return fail(Error::fromSystem(ErrorKind::Output, EngineText::tr("Cannot write %1: %2"), file.staged.path(),
                                  file.staged.errorCode()));
}

} // namespace marovex

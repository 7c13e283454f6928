#pragma once

#include <QString>

#include <memory>

// New content for one file, written beside it and put in its place by one
// rename. Until commit() nothing at the file's path changes; destroying an
// uncommitted StagedFile discards the new content.
//
// Where the system allows (Linux), the new content has no name at all while
// it is written, so a killed run leaves nothing behind; it gets a short
// hidden name (".marovex-XXXXXXXX.tmp") only for the instant between being
// linked into the folder and renamed. Elsewhere that name is there from
// open() on. No name derived from the file's own name is used, so any name
// that the file system accepts can be replaced.
//
// A symbolic link at the path is written through: the file it points at is
// replaced, and the link stays. The new file takes the permissions of the
// file it replaces.
class StagedFile
{
public:
    explicit StagedFile(const QString &path);
    ~StagedFile();

    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    bool open();
    bool write(const char *data, qint64 size);
    // Writes out what is buffered and waits until it is on disk.
    bool sync();
    bool commit();

    // The path as given, and the file that commit() replaces.
    QString path() const { return m_path; }
    QString target() const { return m_target; }
    // The native descriptor, for hints to the system while writing.
    int handle() const;
    // The system's words for the last failure.
    QString errorString() const { return m_error; }

    // Removes the hidden files in folder that runs killed while writing
    // left behind (where the new content needs a name from the start), and
    // none that a live run holds: each run keeps its file locked.
    static void removeAbandoned(const QString &folder);

private:
    struct Private;

    bool fail(int errorCode);

    QString m_path;
    QString m_target;
    QString m_error;
    std::unique_ptr<Private> d;
};

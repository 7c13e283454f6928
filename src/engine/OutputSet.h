#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QSaveFile;

// The files one run writes (the source, its header and perhaps a dependency
// file), replaced all together or not at all.
//
// Each file is written to a temporary file beside it. commit() syncs every
// temporary file to disk, then, holding a lock beside the first file so
// that runs on the same output follow each other, replaces the files one
// after the other. If a replacement fails, the files already replaced get
// their previous content back, so a failed run leaves all of them as they
// were. Only a kill between two replacements, a window of microseconds, can
// leave a mix. Until commit() succeeds, nothing outside the temporary files
// changes, and destroying the set removes them.
//
// Every step returns false on failure and keeps the first reason, naming
// the file concerned and giving the system's own words.
class OutputSet
{
public:
    explicit OutputSet(const QStringList &paths);
    ~OutputSet();

    // Refuses a path that exists and is not a regular file (a folder, a
    // device, a FIFO), then opens the temporary files.
    bool open();

    bool write(int file, const char *data, qint64 size);
    bool write(int file, const QByteArray &bytes) { return write(file, bytes.constData(), bytes.size()); }

    bool commit();

    QString errorString() const { return m_error; }

    // How long commit() waits for another run on the same output to finish
    // replacing its files; 30 seconds unless set.
    void setLockTimeout(int milliseconds) { m_lockTimeoutMs = milliseconds; }

private:
    struct File;

    bool syncAll();
    bool replaceAll();
    bool keepPrevious(File &file);
    void restore(File &file);
    void syncFolders();
    void startWriteBack(File &file, qint64 written);
    bool fail(const QString &reason);
    bool writeFailed(const File &file, int errorCode);

    std::vector<std::unique_ptr<File>> m_files;
    QString m_error;
    int m_lockTimeoutMs = 30000;
};

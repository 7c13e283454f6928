#pragma once

#include <QString>

#include <atomic>

// Makes runs that replace files in one folder follow each other. The lock
// is the operating system's own (flock() on the folder, a named mutex on
// Windows): it creates no file, and the system releases it when its holder
// ends, however it ends, so nothing is ever stale or left behind.
class FolderLock
{
public:
    FolderLock() = default;
    ~FolderLock();

    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    enum Result { Locked, Failed, Cancelled };

    // Waits up to timeoutMs for another holder to let go, checking cancel
    // (when given) all along. On Failed, errorString() says why, in the
    // system's words where the system refused.
    Result lock(const QString &folder, int timeoutMs, const std::atomic<bool> *cancel = nullptr);
    void unlock();

    QString errorString() const { return m_error; }

private:
#ifdef Q_OS_WIN
    void *m_mutex = nullptr;
#else
    int m_fd = -1;
#endif
    QString m_error;
};

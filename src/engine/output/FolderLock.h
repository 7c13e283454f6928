#pragma once

#include "Message.h"

#include <atomic>
#include <functional>
#include <string>

namespace marovex {

// Makes runs that replace files in one folder follow each other. The
// system releases the lock when its holder ends, however it ends, so
// nothing is ever stale or left behind.
//
// On Linux and Windows the lock belongs to Marovex alone and is keyed by
// the folder's identity: on Linux a name in the abstract socket namespace
// ("marovex-folder-lock/<device>:<inode>"), on Windows a mutex named after
// the user and the folder, in the global namespace. It creates nothing in
// any folder, needs no read permission on the folder, and other programs
// that lock the folder (flock(1) on a build folder) do not hold it up.
// Runs only see each other within one network namespace (Linux); on
// Windows, all of one user's runs do, in every logon session.
//
// Other POSIX systems have no such names: there the folder itself is
// locked with flock(), which needs it to be readable, and which other
// programs can take too.
class FolderLock
{
public:
    FolderLock();
    ~FolderLock();

    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    enum Result { Locked, Failed, Cancelled };

    // Waits while another run holds the lock, up to timeoutMs (-1: as long
    // as the other run lives), checking cancel (when given) all along. After
    // about a second of waiting, calls the waiting hook once. On Failed,
    // error() says why, in the system's words where the system refused.
    Result lock(const std::string &folder, int timeoutMs, const std::atomic<bool> *cancel = nullptr);
    void unlock();

    void setWaitingHook(std::function<void()> hook) { m_waiting = std::move(hook); }

    const Error &error() const { return m_error; }
    // Whether the last lock() found the lock held by another run first.
    bool waited() const { return m_waited; }

private:
    enum Attempt { Acquired, Busy, Refused };
    // One try, without waiting; on Refused, m_error says why.
    Attempt tryLock(const std::string &folder);
    Attempt refuse(const std::string &folder, int errorCode);

    struct Private;
    Private *d;
    std::function<void()> m_waiting;
    Error m_error;
    bool m_waited = false;
};

} // namespace marovex

/*
 * Holds a folder's lock as a named mutex, created by the first tryLock() and kept open over Busy
 * answers, so that later attempts only wait on it again. A null handle means that nothing is held
 * or waited for; unlock() and a failed wait return to that state.
 */
#include "FolderLock.h"

#include "ContentDigest.h"
#include "FilePaths.h"
#include "WindowsText.h"

#include <windows.h>

#include <cstdio>

namespace marovex {

// A mutex named after the folder's identity; the system releases it (as
// abandoned) when its holder dies.
struct FolderLock::Private
{
    HANDLE mutex = nullptr;
};

FolderLock::FolderLock()
    : d(new Private)
{
}

FolderLock::~FolderLock()
{
    unlock();
    if (d->mutex)
        ::CloseHandle(d->mutex);
    delete d;
}

FolderLock::Attempt FolderLock::tryLock(const std::string &folder)
{
    if (!d->mutex) {
        const std::string identity = fileIdentity(folder);
        ContentDigest digest;
        digest.add(reinterpret_cast<const unsigned char *>(identity.data()), std::int64_t(identity.size()));
        char name[64];
        // The digest stands in for the path, whose backslashes a mutex name cannot hold after its
        // prefix; its 16 hex digits fit well within the buffer.
        std::snprintf(name, sizeof name, "Local\\Marovex-%016llx", static_cast<unsigned long long>(digest.value()));
        d->mutex = ::CreateMutexW(nullptr, FALSE, widened(name).c_str());
        if (!d->mutex)
            return refuse(folder, int(::GetLastError()));
    }
    const DWORD waited = ::WaitForSingleObject(d->mutex, 0);
    // An abandoned mutex belongs to the waiter all the same, so a holder's death counts as a
    // release.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return Acquired;
    if (waited == WAIT_TIMEOUT)
        return Busy;
    // Taken before CloseHandle(), which may set another error code.
    const int error = int(::GetLastError());
    ::CloseHandle(d->mutex);
    d->mutex = nullptr;
    return refuse(folder, error);
}

void FolderLock::unlock()
{
    if (!d->mutex)
        return;
    ::ReleaseMutex(d->mutex);
    ::CloseHandle(d->mutex);
    d->mutex = nullptr;
}

} // namespace marovex

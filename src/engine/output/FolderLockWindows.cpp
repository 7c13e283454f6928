#include "output/FolderLock.h"

#include "inputs/ContentDigest.h"
#include "system/FileSystem.h"
#include "system/WindowsText.h"

#include <windows.h>

#include <sddl.h>

namespace marovex {

namespace {

// The user's security identifier ("S-1-5-21-..."), empty when it cannot be
// read.
std::wstring userSid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::wstring sid;
    std::string buffer(size, '\0');
    wchar_t *text = nullptr;
    if (size > 0 && ::GetTokenInformation(token, TokenUser, &buffer[0], size, &size)
        && ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(&buffer[0])->User.Sid, &text)) {
        sid = text;
        ::LocalFree(text);
    }
    ::CloseHandle(token);
    return sid;
}

} // namespace

// A mutex named after the user and the folder's identity, in the global
// namespace, so the user's runs see each other from every logon session
// (a service, a second desktop session, an SSH login); other users' runs
// neither see it nor can take it. The system releases it (as abandoned)
// when its holder dies, and it creates nothing in any folder.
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
    delete d;
}

FolderLock::Attempt FolderLock::tryLock(const std::string &folder)
{
    if (!d->mutex) {
        const std::string identity = fileIdentity(folder);
        ContentDigest digest;
        digest.add(reinterpret_cast<const unsigned char *>(identity.data()), std::int64_t(identity.size()));
        const std::wstring name = L"Global\\Marovex-" + userSid() + L"-" + widened(hexDigest(digest.value()));
        d->mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
        if (!d->mutex)
            return refuse(folder, int(::GetLastError()));
    }
    const DWORD waited = ::WaitForSingleObject(d->mutex, 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return Acquired;
    if (waited == WAIT_TIMEOUT)
        return Busy;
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

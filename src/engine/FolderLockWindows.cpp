#include "FolderLock.h"

#include "EngineText.h"
#include "FilePaths.h"

#include <QCryptographicHash>

#include <qt_windows.h>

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

FolderLock::Attempt FolderLock::tryLock(const QString &folder)
{
    if (!d->mutex) {
        const QString name = QStringLiteral("Local\\Marovex-")
            + QString::fromLatin1(
                QCryptographicHash::hash(fileIdentity(folder).toUtf8(), QCryptographicHash::Sha256).toHex());
        d->mutex = ::CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t *>(name.utf16()));
        if (!d->mutex) {
            m_error = EngineText::tr("Cannot lock %1: %2").arg(quotedPath(folder), qt_error_string(int(::GetLastError())));
            return Refused;
        }
    }
    const DWORD waited = ::WaitForSingleObject(d->mutex, 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return Acquired;
    if (waited == WAIT_TIMEOUT)
        return Busy;
    m_error = EngineText::tr("Cannot lock %1: %2").arg(quotedPath(folder), qt_error_string(int(::GetLastError())));
    ::CloseHandle(d->mutex);
    d->mutex = nullptr;
    return Refused;
}

void FolderLock::unlock()
{
    if (!d->mutex)
        return;
    ::ReleaseMutex(d->mutex);
    ::CloseHandle(d->mutex);
    d->mutex = nullptr;
}

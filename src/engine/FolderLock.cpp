#include "FolderLock.h"

#include "EngineText.h"
#include "FilePaths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// Short enough that a cancel or a freed lock is noticed at once.
constexpr int kPollMs = 5;

QString systemReason(const QString &folder, int errorCode)
{
    return EngineText::tr("Cannot lock %1: %2").arg(quotedPath(folder), qt_error_string(errorCode));
}

QString heldReason(const QString &folder)
{
    return EngineText::tr("Cannot lock %1: another run writing to this folder still holds it")
        .arg(quotedPath(folder));
}

} // namespace

FolderLock::~FolderLock()
{
    unlock();
}

#ifdef Q_OS_WIN

// A mutex named after the folder's identity; the system releases it (as
// abandoned) when its holder dies.
FolderLock::Result FolderLock::lock(const QString &folder, int timeoutMs, const std::atomic<bool> *cancel)
{
    const QString name = QStringLiteral("Local\\Marovex-")
        + QString::fromLatin1(QCryptographicHash::hash(fileIdentity(folder).toUtf8(),
                                                       QCryptographicHash::Sha256)
                                  .toHex());
    m_mutex = ::CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t *>(name.utf16()));
    if (!m_mutex) {
        m_error = systemReason(folder, int(::GetLastError()));
        return Failed;
    }
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const DWORD waited = ::WaitForSingleObject(m_mutex, kPollMs);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
            return Locked;
        if (waited != WAIT_TIMEOUT) {
            m_error = systemReason(folder, int(::GetLastError()));
            ::CloseHandle(m_mutex);
            m_mutex = nullptr;
            return Failed;
        }
        if ((cancel && cancel->load()) || deadline.hasExpired()) {
            ::CloseHandle(m_mutex);
            m_mutex = nullptr;
            if (cancel && cancel->load())
                return Cancelled;
            m_error = heldReason(folder);
            return Failed;
        }
    }
}

void FolderLock::unlock()
{
    if (!m_mutex)
        return;
    ::ReleaseMutex(m_mutex);
    ::CloseHandle(m_mutex);
    m_mutex = nullptr;
}

#else

FolderLock::Result FolderLock::lock(const QString &folder, int timeoutMs, const std::atomic<bool> *cancel)
{
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = systemReason(folder, errno);
        return Failed;
    }
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return Locked;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_error = systemReason(folder, errno);
            unlock();
            return Failed;
        }
        if (cancel && cancel->load()) {
            unlock();
            return Cancelled;
        }
        if (deadline.hasExpired()) {
            m_error = heldReason(folder);
            unlock();
            return Failed;
        }
        QThread::msleep(kPollMs);
    }
}

// Closing the descriptor releases the lock.
void FolderLock::unlock()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}

#endif

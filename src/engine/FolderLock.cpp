/*
 * Waits for a folder's lock by polling: lock() repeats tryLock() until the lock is taken or
 * refused, the caller cancels or the time runs out.
 */
#include "FolderLock.h"

#include "EngineText.h"
#include "FilePaths.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// Short at first, so a freed lock or a cancel is noticed at once; a long
// wait polls less often.
constexpr int kQuickPollMs = 5;
constexpr int kSlowPollMs = 50;
constexpr int kWaitingNoticeMs = 1000;

} // namespace

FolderLock::Result FolderLock::lock(const QString &folder, int timeoutMs, const std::atomic<bool> *cancel)
{
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    for (;;) {
        // The attempt comes before the cancel and time checks, so a free lock is taken even with a
        // timeout of 0 or cancel already set.
        switch (tryLock(folder)) {
        case Acquired:
            return Locked;
        case Refused:
            return Failed;
        case Busy:
            break;
        }
        if (cancel && cancel->load())
            return Cancelled;
        const qint64 elapsed = waited.elapsed();
        // A negative timeout waits without limit.
        if (timeoutMs >= 0 && elapsed >= timeoutMs) {
            m_error = EngineText::tr("Cannot lock %1: another run writing to this folder still holds it")
                          .arg(quotedPath(folder));
            return Failed;
        }
        // Told at most once per lock(), and not at all when the wait ends within the first second.
        if (!told && elapsed >= kWaitingNoticeMs) {
            told = true;
            if (m_waiting)
                m_waiting();
        }
        QThread::msleep(elapsed < kWaitingNoticeMs ? kQuickPollMs : kSlowPollMs);
    }
}

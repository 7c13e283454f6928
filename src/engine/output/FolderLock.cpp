/*
 * Waits for a folder's lock by polling: lock() repeats the platform's non-waiting tryLock() until
 * it succeeds, is refused, is cancelled or runs out of time. Either kind of failure leaves its
 * reason in m_error before lock() returns.
 */
#include "output/FolderLock.h"

#include "Paths.h"
#include "system/FileSystem.h"

#include <chrono>
#include <thread>

namespace marovex {

namespace {

// Short at first, so a freed lock or a cancel is noticed at once; a long
// wait polls less often.
constexpr std::chrono::milliseconds kQuickPoll{5};
constexpr std::chrono::milliseconds kSlowPoll{50};
constexpr std::chrono::milliseconds kWaitingNotice{1000};

} // namespace

FolderLock::Result FolderLock::lock(const std::string &folder, int timeoutMs, const std::atomic<bool> *cancel)
{
    const auto started = std::chrono::steady_clock::now();
    bool told = false;
    m_waited = false;
    for (;;) {
        switch (tryLock(folder)) {
        case Acquired:
            return Locked;
        case Refused:
            return Failed;
        case Busy:
            m_waited = true;
            break;
        }
        // Cancel and the time limit count only after a busy try, so a timeout of 0 still makes one
        // attempt, and a free lock is taken even if cancel is already set.
        if (cancel && cancel->load())
            return Cancelled;
        const auto elapsed = std::chrono::steady_clock::now() - started;
        if (timeoutMs >= 0 && elapsed >= std::chrono::milliseconds(timeoutMs)) {
            m_error = {ErrorKind::Output,
                       EngineText::tr("Cannot lock %1: another run writing to this folder still holds it")
                           .arg(quotedPath(folder)),
                       {}};
            return Failed;
        }
        // Marked as told even without a hook, so one set later during this wait is not called.
        if (!told && elapsed >= kWaitingNotice) {
            told = true;
            if (m_waiting)
                m_waiting();
        }
        std::this_thread::sleep_for(elapsed < kWaitingNotice ? kQuickPoll : kSlowPoll);
    }
}

FolderLock::Attempt FolderLock::refuse(const std::string &folder, int errorCode)
{
    m_error = Error::fromSystem(ErrorKind::Output, EngineText::tr("Cannot lock %1: %2"), folder, errorCode);
    return Refused;
}

} // namespace marovex

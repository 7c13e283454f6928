#include "WindowSlot.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// Beyond this many windows, the last place is shared.
constexpr int kSlots = 10;

} // namespace

WindowSlot::WindowSlot(const QString &folder)
{
    QString where = folder;
    if (where.isEmpty())
        where = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (where.isEmpty())
        where = QDir::tempPath();
    for (int index = 0; index < kSlots; ++index) {
        auto lock = std::make_unique<QLockFile>(QDir(where).filePath(QStringLiteral("marovex-window-%1.lock").arg(index)));
        // Held for as long as the window is open: never stale by its age,
        // only when the process that holds it is gone.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            m_index = index;
            return;
        }
        // A folder that cannot hold the file tells nothing about others.
        if (lock->error() != QLockFile::LockFailedError)
            return;
    }
    m_index = kSlots - 1;
}

WindowSlot::~WindowSlot() = default;

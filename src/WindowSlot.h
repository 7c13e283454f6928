#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Which of the user's open Marovex windows this one is, across processes:
// the first window holds slot 0, a second one opened meanwhile slot 1, and
// so on, so that a later window can open beside the first instead of
// exactly on top of it (both take their place from the same settings).
//
// A slot is a lock file, marovex-window-N.lock, in the user's runtime
// folder (XDG_RUNTIME_DIR on Linux: private to the user, emptied at
// logout), or in folder when one is given. It is released when the window
// goes, and taken over from a window whose process died.
class WindowSlot
{
public:
    explicit WindowSlot(const QString &folder = QString());
    ~WindowSlot();
    WindowSlot(const WindowSlot &) = delete;
    WindowSlot &operator=(const WindowSlot &) = delete;

    // 0 for the first window, or when the folder takes no lock file; the
    // last slot when all are taken.
    int index() const { return m_index; }

private:
    std::unique_ptr<QLockFile> m_lock;
    int m_index = 0;
};

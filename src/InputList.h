#pragma once

#include "InputFiles.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What the input list does beyond holding the paths: adding without
// duplicates (by dialog or drop), removing from the keyboard and from its
// context menu, clearing, and a hint while it is empty. The list widget
// stays the only store of the paths, and of the names of files that came
// from a dropped folder. Each entry's tooltip gives its path, the name of
// its array and its size.
//
// Folders are walked off the window's thread, and a long list is added a
// part at a time, so the window keeps answering. Additions take effect in
// the order they were asked for; while some are still to come, isBusy()
// holds and the entries cannot be removed.
class InputList : public QObject
{
    Q_OBJECT

public:
    explicit InputList(QTreeWidget *list);
    // Waits for a folder still being walked.
    ~InputList() override;

    // One entry as it stands in the list: its text (the path), and what
    // was kept beside it.
    struct Entry
    {
        QString text;
        QByteArray path; // the system's bytes, while the text shows them
        QByteArray name;
        QString folder; // the dropped folder it came from
    };
    // The list as it is now, taken at once. Its texts are shared with the
    // list, so taking it copies no path, and it can be read on any thread:
    // working out the inputs of twenty thousand entries would keep the
    // window from answering.
    struct Snapshot
    {
        QVector<Entry> entries;
        QHash<QString, std::vector<std::string>> walked;
    };
    Snapshot snapshot() const;
    // The listed files with the names they are embedded under, as the
    // system's bytes.
    static std::vector<marovex::InputFile> files(const Snapshot &listed);
    // Every folder walked for a dropped folder that still has files listed.
    static std::vector<std::string> folders(const Snapshot &listed);
    // What to give marovexc for the same files under the same names: a
    // dropped folder stands for its files, at the place of the first, while
    // all of them are listed; once one of its files has been removed, each
    // file of it left stands for itself (and is named by its file name).
    QStringList commandInputs() const;

    // Appends the paths not yet listed, in order, and makes the last one
    // added current, selected and visible; at once, unless earlier
    // additions are still to come.
    void addFiles(const QStringList &paths);
    // Adds files and folders as a drop does: a folder brings the files
    // under it, named by their paths inside it; one that cannot be listed
    // brings nothing, and says why. Folders are walked on a thread of their
    // own; their files are listed soon after this returns.
    void addFolders(const QStringList &paths);
    // Whether additions are still to come.
    bool isBusy() const;
    // Makes the entry at row current and selected, and shows it.
    void select(int row);
    // Removes the selected entries; with none selected, nothing.
    void removeSelected();
    // Empties the list; asks first when it holds more than a few entries.
    void clear();

    // While a run goes on, the list cannot be changed.
    void setLocked(bool locked);

    // The context menu's Remove: enabled while an entry is selected and the
    // list can be changed, for the window's Remove button to follow.
    QAction *removeAction() const { return m_removeAction; }

signals:
    // "Add files…" or "Add folder…" was chosen in the context menu.
    void addFilesRequested();
    void addFolderRequested();
    // Additions began to wait for a walk, or all have been made.
    void busyChanged(bool busy);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One addition asked for: files ready to list, or paths to walk first.
    struct Addition
    {
        std::vector<marovex::InputFile> files;
        QStringList walk;
    };
    // What walking one dropped path found: its entries, made on the
    // walking thread, so that the window's thread only lists them.
    struct WalkResult
    {
        std::vector<std::unique_ptr<QTreeWidgetItem>> entries;
        QString root;
        std::vector<std::string> folders;
        QString refusal;
    };

    void enqueue(Addition addition);
    void addNext();
    void walk(const QStringList &paths);
    void walked();
    void insertPending();
    void setBusy(bool busy);
    bool canChange() const { return !m_locked && !isBusy(); }
    void forget(const QList<QTreeWidgetItem *> &items);
    void updateHint();
    void setDropping(bool dropping);
    // What the context menu offers follows the list: Remove needs a
    // selection, Clear an entry, and nothing while the list is locked.
    void updateActions();

    QTreeWidget *m_list;
    QWidget *m_viewport;
    QLabel *m_hint;
    QAction *m_addFilesAction;
    QAction *m_addFolderAction;
    QAction *m_removeAction;
    QAction *m_copyNameAction;
    QAction *m_clearAction;
    bool m_locked = false;
    bool m_dropping = false; // something the list takes is dragged over it
    QHash<QString, std::vector<std::string>> m_walked; // by dropped folder, what was walked
    QSet<QByteArray> m_listed; // every path listed or about to be
    QSet<QString> m_partial; // dropped folders some of whose files were removed
    QList<Addition> m_additions; // asked for, not yet begun
    QThread *m_walker = nullptr;
    std::vector<WalkResult> m_walkResults; // written by m_walker while it runs
    std::vector<std::unique_ptr<QTreeWidgetItem>> m_pending; // to be listed, from m_pendingAt
    size_t m_pendingAt = 0;
    QTreeWidgetItem *m_lastAdded = nullptr;
    QStringList m_refusals; // folders that could not be listed, said when done
    bool m_busy = false;
};

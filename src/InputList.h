#pragma once

#include "InputFiles.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVector>

class QAction;
class QLabel;
class QTreeWidget;
class QWidget;

// What the input list does beyond holding the paths: adding without
// duplicates (by dialog or drop), removing from the keyboard and from its
// context menu, clearing, and a hint while it is empty. The list widget
// stays the only store of the paths, and of the names of files that came
// from a dropped folder.
class InputList : public QObject
{
    Q_OBJECT

public:
    explicit InputList(QTreeWidget *list);

    // The listed files with the names they are embedded under.
    QVector<InputFile> files() const;
    // Every folder walked for a dropped folder that still has files listed.
    QStringList folders() const;

    // Appends the paths not yet listed, in order, and makes the last one
    // added current, selected and visible.
    void addFiles(const QStringList &paths);
    // The same for files that already have names (a folder's files).
    void addFiles(const QVector<InputFile> &files);
    // The same for the files of a dropped folder, which was walked.
    void addFiles(const QVector<InputFile> &files, const QString &folder);
    // Adds files and folders as a drop does: a folder brings the files
    // under it, named by their paths inside it; one that cannot be listed
    // brings nothing, and says why.
    void addFolders(const QStringList &paths);
    // Removes the selected entries; with none selected, nothing.
    void removeSelected();
    // Empties the list; asks first when it holds more than a few entries.
    void clear();

    // While a run goes on, the list cannot be changed.
    void setLocked(bool locked);

signals:
    // "Add folder…" was chosen in the context menu.
    void addFolderRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateHint();

    QTreeWidget *m_list;
    QWidget *m_viewport;
    QLabel *m_hint;
    QAction *m_addFolderAction;
    QAction *m_removeAction;
    QAction *m_clearAction;
    bool m_locked = false;
    QHash<QString, QStringList> m_walked; // by dropped folder, what was walked
};

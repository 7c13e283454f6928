#pragma once

#include "InputFiles.h"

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

    // Appends the paths not yet listed, in order, and makes the last one
    // added current and visible.
    void addFiles(const QStringList &paths);
    // The same for files that already have names (a folder's files).
    void addFiles(const QVector<InputFile> &files);
    // Removes the selected entry or, with none selected, the current one.
    void removeSelectedOrCurrent();
    // Empties the list; asks first when it holds more than a few entries.
    void clear();

    // While a run goes on, the list cannot be changed.
    void setLocked(bool locked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateHint();

    QTreeWidget *m_list;
    QWidget *m_viewport;
    QLabel *m_hint;
    QAction *m_removeAction;
    QAction *m_clearAction;
    bool m_locked = false;
};

#include "InputList.h"

#include "Naming.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QSet>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Up to this many entries go without asking.
constexpr int kClearWithoutAsking = 5;

// The roles that hold the name a file is embedded under, and the dropped
// folder it came from.
constexpr int kNameRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;

// Local files and folders; remote URLs are not something to embed.
QStringList droppedPaths(const QMimeData *data)
{
    QStringList paths;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        if (info.isFile() || info.isDir())
            paths << path;
    }
    return paths;
}

} // namespace

InputList::InputList(QTreeWidget *list)
    : QObject(list)
    , m_list(list)
    , m_viewport(list->viewport())
    , m_hint(new QLabel(tr("拖放文件或文件夹到这里，或点击“添加”"), list->viewport()))
    , m_addFolderAction(new QAction(tr("添加文件夹…"), list))
    , m_removeAction(new QAction(tr("移除"), list))
    , m_clearAction(new QAction(tr("清空列表"), list))
{
    // Long paths keep both ends, so the file name stays visible.
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_viewport->setAcceptDrops(true);
    m_viewport->installEventFilter(this);
    m_list->installEventFilter(this);

    m_removeAction->setObjectName(QStringLiteral("actRemoveFile"));
    m_clearAction->setObjectName(QStringLiteral("actClearList"));
    connect(m_removeAction, &QAction::triggered, this, &InputList::removeSelected);
    connect(m_clearAction, &QAction::triggered, this, &InputList::clear);
    m_addFolderAction->setObjectName(QStringLiteral("actAddFolder"));
    connect(m_addFolderAction, &QAction::triggered, this, &InputList::addFolderRequested);
    m_list->addAction(m_addFolderAction);
    m_list->addAction(m_removeAction);
    m_list->addAction(m_clearAction);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);

    // The hint lets drops and clicks through to the list beneath it.
    m_hint->setObjectName(QStringLiteral("lblDropHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette grey = m_hint->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::Text));
    m_hint->setPalette(grey);
    updateHint();
}

QVector<InputFile> InputList::files() const
{
    QVector<InputFile> files;
    files.reserve(m_list->topLevelItemCount());
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        const QString name = item->data(0, kNameRole).toString();
        files.append({item->text(0), name.isEmpty() ? displayName(item->text(0)) : name});
    }
    return files;
}

void InputList::addFolders(const QStringList &paths)
{
    // The folders walked are kept, so that a run refuses to write into one
    // of them, as marovexc does.
    for (const QString &path : paths) {
        QVector<InputFile> found;
        QVector<WalkedFolder> walked;
        QString reason;
        if (!findInputFiles({path}, &found, &walked, &reason)) {
            QMessageBox::warning(m_list->window(), QString(), reason);
            continue;
        }
        QString root;
        if (!walked.isEmpty()) {
            root = walked.constFirst().path;
            QStringList &folders = m_walked[root];
            folders.clear();
            for (const WalkedFolder &folder : std::as_const(walked))
                folders << folder.path;
        }
        addFiles(found, root);
    }
}

QStringList InputList::folders() const
{
    QSet<QString> roots;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QString root = m_list->topLevelItem(i)->data(0, kFolderRole).toString();
        if (!root.isEmpty())
            roots.insert(root);
    }
    QStringList folders;
    for (const QString &root : std::as_const(roots))
        folders += m_walked.value(root);
    return folders;
}

void InputList::addFiles(const QStringList &paths)
{
    QVector<InputFile> files;
    files.reserve(paths.size());
    for (const QString &path : paths)
        files.append({path, displayName(path)});
    addFiles(files);
}

void InputList::addFiles(const QVector<InputFile> &files)
{
    addFiles(files, QString());
}

void InputList::addFiles(const QVector<InputFile> &files, const QString &folder)
{
    // Appended entries count too, so a path chosen twice in one dialog is
    // listed once; a set keeps a dropped folder of many files quick.
    QSet<QString> listed;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        listed.insert(m_list->topLevelItem(i)->text(0));
    QList<QTreeWidgetItem *> added;
    for (const InputFile &file : files) {
        if (listed.contains(file.path))
            continue;
        listed.insert(file.path);
        auto *item = new QTreeWidgetItem;
        item->setText(0, file.path);
        item->setData(0, kNameRole, file.name);
        if (!folder.isEmpty())
            item->setData(0, kFolderRole, folder);
        item->setToolTip(0, QDir::toNativeSeparators(file.path));
        added << item;
    }
    m_list->addTopLevelItems(added);
    if (!added.isEmpty()) {
        // Current and selected: what is highlighted is what Remove takes.
        QTreeWidgetItem *last = added.last();
        m_list->setCurrentItem(last, 0, QItemSelectionModel::ClearAndSelect);
        m_list->scrollToItem(last);
    }
    updateHint();
}

void InputList::removeSelected()
{
    if (m_locked)
        return;
    qDeleteAll(m_list->selectedItems());
    updateHint();
}

void InputList::clear()
{
    const int count = m_list->topLevelItemCount();
    if (m_locked || count == 0)
        return;
    if (count > kClearWithoutAsking
        && QMessageBox::question(m_list->window(), QString(),
                                 tr("要从列表中移除全部 %n 个文件吗？", nullptr, count))
            != QMessageBox::Yes)
        return;
    m_list->clear();
    updateHint();
}

void InputList::setLocked(bool locked)
{
    m_locked = locked;
    m_removeAction->setEnabled(!locked);
    m_addFolderAction->setEnabled(!locked);
    m_clearAction->setEnabled(!locked);
}

bool InputList::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by the pointer kept at the start: events still come while the
    // list is being destroyed, when its viewport() may no longer be called.
    if (watched == m_viewport) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (!m_locked && !droppedPaths(drag->mimeData()).isEmpty())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList paths = droppedPaths(drop->mimeData());
            if (m_locked || paths.isEmpty()) {
                drop->ignore();
                return true;
            }
            // A folder brings the files under it, named as marovexc names
            // them; one that cannot be listed brings nothing, and says why.
            addFolders(paths);
            drop->acceptProposedAction();
            return true;
        }
        case QEvent::Resize:
            m_hint->setGeometry(m_viewport->rect().adjusted(8, 8, -8, -8));
            break;
        default:
            break;
        }
    } else if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            removeSelected();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void InputList::updateHint()
{
    m_hint->setVisible(m_list->topLevelItemCount() == 0);
}

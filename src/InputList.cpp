#include "InputList.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Up to this many entries go without asking.
constexpr int kClearWithoutAsking = 5;

// Local files only: folders and remote URLs are not something to embed.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isFile())
            files << path;
    }
    return files;
}

} // namespace

InputList::InputList(QTreeWidget *list)
    : QObject(list)
    , m_list(list)
    , m_viewport(list->viewport())
    , m_hint(new QLabel(tr("拖放文件到这里，或点击“添加”"), list->viewport()))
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
    connect(m_removeAction, &QAction::triggered, this, &InputList::removeSelectedOrCurrent);
    connect(m_clearAction, &QAction::triggered, this, &InputList::clear);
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

QStringList InputList::paths() const
{
    QStringList paths;
    paths.reserve(m_list->topLevelItemCount());
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        paths << m_list->topLevelItem(i)->text(0);
    return paths;
}

void InputList::addFiles(const QStringList &paths)
{
    QTreeWidgetItem *last = nullptr;
    for (const QString &path : paths) {
        // Appended entries are compared too, so a path chosen twice in one
        // dialog is listed once.
        if (!m_list->findItems(path, Qt::MatchFixedString | Qt::MatchCaseSensitive).isEmpty())
            continue;
        last = new QTreeWidgetItem;
        last->setText(0, path);
        last->setToolTip(0, QDir::toNativeSeparators(path));
        m_list->addTopLevelItem(last);
    }
    if (last) {
        m_list->setCurrentItem(last);
        m_list->scrollToItem(last);
    }
    updateHint();
}

void InputList::removeSelectedOrCurrent()
{
    if (m_locked)
        return;
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (!selected.isEmpty())
        qDeleteAll(selected);
    else
        delete m_list->currentItem();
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
            if (!m_locked && !droppedFiles(drag->mimeData()).isEmpty())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList files = droppedFiles(drop->mimeData());
            if (m_locked || files.isEmpty()) {
                drop->ignore();
                return true;
            }
            addFiles(files);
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
            removeSelectedOrCurrent();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void InputList::updateHint()
{
    m_hint->setVisible(m_list->topLevelItemCount() == 0);
}

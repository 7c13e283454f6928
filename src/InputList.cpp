#include "InputList.h"

#include "AccessKeys.h"

#include "EngineQt.h"
#include "Naming.h"
#include "Paths.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// Up to this many entries go without asking.
constexpr int kClearWithoutAsking = 5;

// The roles that hold the file's path and the name it is embedded under,
// as the system's bytes, and the dropped folder it came from.
constexpr int kNameRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr int kPathRole = Qt::UserRole + 2;

QByteArray bytesOf(const std::string &text)
{
    return QByteArray(text.data(), int(text.size()));
}

std::string stringOf(const QByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// An entry's text is its path. The bytes kept beside it stand in for the
// text only while the text is their display form (a name that is not UTF-8
// shows "\xFF"); an entry given or changed by its text alone is that text,
// a file named directly.
marovex::InputFile fileOf(const InputList::Entry &entry)
{
    const std::string bytes = stringOf(entry.path);
    if (!bytes.empty() && QString::fromStdString(marovex::shownText(bytes)) == entry.text)
        return {bytes, stringOf(entry.name), !entry.folder.isEmpty()};
    const std::string path = marovex::toPath(entry.text);
    return {path, marovex::displayName(path), false};
}

InputList::Entry entryOf(const QTreeWidgetItem *item)
{
    return {item->text(0), item->data(0, kPathRole).toByteArray(), item->data(0, kNameRole).toByteArray(),
            item->data(0, kFolderRole).toString()};
}

marovex::InputFile fileOf(const QTreeWidgetItem *item)
{
    return fileOf(entryOf(item));
}

// Entries added per turn of the event loop.
constexpr size_t kEntriesPerTurn = 2000;

// An entry whose tooltip is worked out when it is shown: the file's size
// read for every entry of a large folder would cost more than the walk.
// What is kept beside the text is held in members rather than as roles in
// the item's own lists, which cost several allocations each; the roles
// still read and write them.
class InputItem : public QTreeWidgetItem
{
public:
    InputItem(const QString &text, const QByteArray &path, const QByteArray &name, const QString &folder)
        : QTreeWidgetItem(QStringList(text))
        , m_path(path)
        , m_name(name)
        , m_folder(folder)
    {
    }

    void setData(int column, int role, const QVariant &value) override
    {
        if (column == 0 && role == kPathRole)
            m_path = value.toByteArray();
        else if (column == 0 && role == kNameRole)
            m_name = value.toByteArray();
        else if (column == 0 && role == kFolderRole)
            m_folder = value.toString();
        else
            QTreeWidgetItem::setData(column, role, value);
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == kPathRole)
            return m_path;
        if (column == 0 && role == kNameRole)
            return m_name;
        if (column == 0 && role == kFolderRole)
            return m_folder.isEmpty() ? QVariant() : QVariant(m_folder);
        if (role != Qt::ToolTipRole || column != 0)
            return QTreeWidgetItem::data(column, role);
        const std::string path = stringOf(data(0, kPathRole).toByteArray());
        const marovex::FileStatus status = marovex::fileStatus(path);
        const QString size = status.type == marovex::FileType::File ? QLocale().formattedDataSize(status.size)
                                                                    : InputList::tr("找不到该文件");
        const std::string identifier = marovex::arrayIdentifier(fileOf(this).name);
        return InputList::tr("%1\n数组：%2\n大小：%3")
            .arg(QDir::toNativeSeparators(text(0)), QString::fromStdString(identifier), size);
    }

private:
    QByteArray m_path;
    QByteArray m_name;
    QString m_folder;
};

// An entry for a file, not yet in the list: made on any thread, since an
// item outside a list is plain data. Shown as messages show the path: a
// byte that is not UTF-8 as \xFF.
std::unique_ptr<QTreeWidgetItem> entryFor(const marovex::InputFile &file, const QString &folder)
{
    return std::make_unique<InputItem>(QString::fromStdString(marovex::shownText(file.path)), bytesOf(file.path),
                                       bytesOf(file.name), folder);
}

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
    , m_addFilesAction(new QAction(withAccessKey(tr("添加文件…"), QLatin1Char('A')), list))
    , m_addFolderAction(new QAction(withAccessKey(tr("添加文件夹…"), QLatin1Char('F')), list))
    , m_removeAction(new QAction(withAccessKey(tr("移除"), QLatin1Char('R')), list))
    , m_copyNameAction(new QAction(withAccessKey(tr("复制数组名"), QLatin1Char('C')), list))
    , m_clearAction(new QAction(withAccessKey(tr("清空列表"), QLatin1Char('L')), list))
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
    m_addFilesAction->setObjectName(QStringLiteral("actAddFiles"));
    connect(m_addFilesAction, &QAction::triggered, this, &InputList::addFilesRequested);
    m_addFolderAction->setObjectName(QStringLiteral("actAddFolder"));
    connect(m_addFolderAction, &QAction::triggered, this, &InputList::addFolderRequested);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &InputList::updateActions);
    // What an entry's tooltip says of its array, within the keyboard's reach.
    m_copyNameAction->setObjectName(QStringLiteral("actCopyArrayName"));
    connect(m_copyNameAction, &QAction::triggered, this, [this] {
        const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
        if (!selected.isEmpty())
            QGuiApplication::clipboard()->setText(QString::fromStdString(marovex::arrayIdentifier(fileOf(selected.constFirst()).name)));
    });
    m_list->addAction(m_addFilesAction);
    m_list->addAction(m_addFolderAction);
    m_list->addAction(m_removeAction);
    m_list->addAction(m_copyNameAction);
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

InputList::~InputList()
{
    if (m_walker) {
        m_walker->wait();
        delete m_walker;
    }
}

InputList::Snapshot InputList::snapshot() const
{
    Snapshot listed;
    const int count = m_list->topLevelItemCount();
    listed.entries.reserve(count);
    for (int i = 0; i < count; ++i)
        listed.entries.append(entryOf(m_list->topLevelItem(i)));
    listed.walked = m_walked;
    return listed;
}

std::vector<marovex::InputFile> InputList::files(const Snapshot &listed)
{
    std::vector<marovex::InputFile> files;
    files.reserve(size_t(listed.entries.size()));
    for (const Entry &entry : listed.entries)
        files.push_back(fileOf(entry));
    return files;
}

std::vector<std::string> InputList::folders(const Snapshot &listed)
{
    QSet<QString> roots;
    for (const Entry &entry : listed.entries) {
        if (!entry.folder.isEmpty())
            roots.insert(entry.folder);
    }
    std::vector<std::string> folders;
    for (const QString &root : std::as_const(roots)) {
        const std::vector<std::string> walked = listed.walked.value(root);
        folders.insert(folders.end(), walked.begin(), walked.end());
    }
    return folders;
}

QStringList InputList::commandInputs() const
{
    QStringList inputs;
    QSet<QString> given;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        const QString root = item->data(0, kFolderRole).toString();
        if (!fileOf(item).inFolder || m_partial.contains(root)) {
            inputs << item->text(0);
        } else if (!given.contains(root)) {
            inputs << root;
            given.insert(root);
        }
    }
    return inputs;
}

void InputList::addFiles(const QStringList &paths)
{
    std::vector<marovex::InputFile> files;
    files.reserve(size_t(paths.size()));
    for (const QString &path : paths) {
        const std::string bytes = marovex::toPath(path);
        files.push_back({bytes, marovex::displayName(bytes), false});
    }
    enqueue({std::move(files), {}});
}

void InputList::addFolders(const QStringList &paths)
{
    // Files alone need no walk, and are listed at once.
    const bool anyFolder = std::any_of(paths.begin(), paths.end(),
                                       [](const QString &path) { return QFileInfo(path).isDir(); });
    if (anyFolder) {
        enqueue({{}, paths});
        return;
    }
    addFiles(paths);
}

bool InputList::isBusy() const
{
    return m_busy;
}

void InputList::select(int row)
{
    if (QTreeWidgetItem *item = m_list->topLevelItem(row)) {
        m_list->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
        m_list->scrollToItem(item);
    }
}

void InputList::enqueue(Addition addition)
{
    m_additions.append(std::move(addition));
    addNext();
}

// Takes the additions in the order they were asked for: files join the
// pending entries, a walk holds back what follows until it has ended.
void InputList::addNext()
{
    if (m_walker)
        return;
    while (m_pendingAt == m_pending.size() && !m_additions.isEmpty()) {
        Addition addition = m_additions.takeFirst();
        if (!addition.walk.isEmpty()) {
            walk(addition.walk);
            return;
        }
        m_pending.clear();
        m_pendingAt = 0;
        for (const marovex::InputFile &file : addition.files)
            m_pending.push_back(entryFor(file, QString()));
    }
    if (m_pendingAt < m_pending.size())
        insertPending();
    if (m_pendingAt < m_pending.size() || !m_additions.isEmpty()) {
        setBusy(true);
        QTimer::singleShot(0, this, &InputList::addNext);
        return;
    }

    m_pending.clear();
    m_pendingAt = 0;
    if (m_lastAdded) {
        // Current and selected: what is highlighted is what Remove takes.
        m_list->setCurrentItem(m_lastAdded, 0, QItemSelectionModel::ClearAndSelect);
        m_list->scrollToItem(m_lastAdded);
        m_lastAdded = nullptr;
    }
    updateHint();
    // Said before a Start that waited for the list goes ahead.
    const QStringList refusals = std::exchange(m_refusals, {});
    for (const QString &refusal : refusals)
        QMessageBox::warning(m_list->window(), QString(), refusal);
    // More may have been asked for while a message was open.
    if (m_walker || !m_additions.isEmpty() || m_pendingAt < m_pending.size())
        return;
    setBusy(false);
}

// A large tree takes long enough to list that the window would stop
// answering; the thread writes m_walkResults only, read once it has ended.
void InputList::walk(const QStringList &paths)
{
    setBusy(true);
    m_walkResults.clear();
    m_walker = QThread::create([this, paths] {
        for (const QString &path : paths) {
            WalkResult result;
            std::vector<marovex::InputFile> files;
            std::vector<marovex::WalkedFolder> folders;
            marovex::Error error;
            if (!marovex::findInputFiles({marovex::toPath(path)}, &files, &folders, &error)) {
                result.refusal = marovex::translated(error.message);
            } else {
                if (!folders.empty())
                    result.root = marovex::fromPath(folders.front().path);
                for (const marovex::WalkedFolder &folder : folders)
                    result.folders.push_back(folder.path);
                result.entries.reserve(files.size());
                for (const marovex::InputFile &file : files)
                    result.entries.push_back(entryFor(file, result.root));
            }
            m_walkResults.push_back(std::move(result));
        }
    });
    connect(m_walker, &QThread::finished, this, &InputList::walked);
    m_walker->start();
}

// The folders walked are kept, so that a run refuses to write into one of
// them, as marovexc does.
void InputList::walked()
{
    m_walker->deleteLater();
    m_walker = nullptr;
    m_pending.clear();
    m_pendingAt = 0;
    for (WalkResult &result : m_walkResults) {
        if (!result.refusal.isEmpty()) {
            m_refusals << result.refusal;
            continue;
        }
        if (!result.root.isEmpty()) {
            m_partial.remove(result.root);
            m_walked[result.root] = std::move(result.folders);
        }
        for (auto &entry : result.entries)
            m_pending.push_back(std::move(entry));
    }
    m_walkResults.clear();
    addNext();
}

// Up to a few thousand entries at a time, each turn of the event loop:
// twenty thousand at once keep the window from answering for a quarter of
// a second. Paths listed already, or earlier in the same addition, are
// skipped.
void InputList::insertPending()
{
    QList<QTreeWidgetItem *> added;
    const size_t end = std::min(m_pending.size(), m_pendingAt + kEntriesPerTurn);
    for (; m_pendingAt < end; ++m_pendingAt) {
        std::unique_ptr<QTreeWidgetItem> &entry = m_pending[m_pendingAt];
        const QByteArray path = entry->data(0, kPathRole).toByteArray();
        if (m_listed.contains(path))
            continue;
        m_listed.insert(path);
        added << entry.release();
    }
    if (added.isEmpty())
        return;
    m_list->addTopLevelItems(added);
    m_lastAdded = added.last();
    updateHint();
}

void InputList::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        m_viewport->setCursor(Qt::BusyCursor);
    else
        m_viewport->unsetCursor();
    emit busyChanged(busy);
}

void InputList::removeSelected()
{
    if (!canChange())
        return;
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    forget(selected);
    qDeleteAll(selected);
    updateHint();
}

void InputList::forget(const QList<QTreeWidgetItem *> &items)
{
    for (const QTreeWidgetItem *item : items) {
        m_listed.remove(item->data(0, kPathRole).toByteArray());
        const QString root = item->data(0, kFolderRole).toString();
        if (!root.isEmpty())
            m_partial.insert(root);
    }
}

void InputList::clear()
{
    const int count = m_list->topLevelItemCount();
    if (!canChange() || count == 0)
        return;
    if (count > kClearWithoutAsking) {
        // The buttons say what they do, not Yes and No.
        QMessageBox ask(QMessageBox::Question, QString(), tr("要从列表中移除全部 %Ln 个文件吗？", nullptr, count),
                        QMessageBox::NoButton, m_list->window());
        QPushButton *clear = ask.addButton(tr("清空"), QMessageBox::AcceptRole);
        clear->setObjectName(QStringLiteral("btnClear"));
        QPushButton *cancel = ask.addButton(tr("取消"), QMessageBox::RejectRole);
        cancel->setObjectName(QStringLiteral("btnCancel"));
        ask.setDefaultButton(clear);
        ask.setEscapeButton(cancel);
        ask.exec();
        if (ask.clickedButton() != clear)
            return;
    }
    m_list->clear();
    m_listed.clear();
    m_partial.clear();
    updateHint();
}

void InputList::setLocked(bool locked)
{
    m_locked = locked;
    updateActions();
}

void InputList::updateActions()
{
    m_addFilesAction->setEnabled(!m_locked);
    m_addFolderAction->setEnabled(!m_locked);
    m_removeAction->setEnabled(!m_locked && !m_list->selectedItems().isEmpty());
    m_copyNameAction->setEnabled(!m_list->selectedItems().isEmpty());
    m_clearAction->setEnabled(!m_locked && m_list->topLevelItemCount() > 0);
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
            const bool takes = !m_locked && !droppedPaths(drag->mimeData()).isEmpty();
            if (takes)
                drag->acceptProposedAction();
            else
                drag->ignore();
            setDropping(takes);
            return true;
        }
        case QEvent::DragLeave:
            setDropping(false);
            return true;
        case QEvent::Drop: {
            setDropping(false);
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
    m_hint->setVisible(m_dropping || m_list->topLevelItemCount() == 0);
    updateActions();
}

// While something the list takes is dragged over it, the list says so over
// its entries, in the selection's colours.
void InputList::setDropping(bool dropping)
{
    if (dropping == m_dropping)
        return;
    m_dropping = dropping;
    m_hint->setText(dropping ? tr("松开鼠标，添加到列表") : tr("拖放文件或文件夹到这里，或点击“添加”"));
    QPalette palette = m_list->palette();
    if (dropping) {
        QColor wash = palette.color(QPalette::Highlight);
        wash.setAlpha(48);
        palette.setColor(QPalette::Window, wash);
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
    } else {
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::Text));
    }
    m_hint->setPalette(palette);
    m_hint->setAutoFillBackground(dropping);
    updateHint();
}

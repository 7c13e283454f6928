#include "Marovex.h"
#include "ui_Marovex.h"

#include "BackgroundConversion.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>

namespace {

// The dialog shows "*.*" (its details hidden); the pattern "*" also matches
// names without a dot, which "*.*" misses everywhere but on Windows.
const char kAddFilter[] = "*.*(*)";

constexpr int kProgressSteps = 1000;
constexpr int kProgressDelayMs = 500;
constexpr int kProgressIntervalMs = 100;
// How long closing the window waits for a cancelled run to stop.
constexpr int kCloseWaitMs = 1000;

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

Marovex::Marovex(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MarovexClass)
    , m_conversion(new BackgroundConversion(this))
{
    ui->setupUi(this);

    connect(ui->btnAddFile, &QAbstractButton::clicked, this, &Marovex::onBtnAddFileClicked);
    connect(ui->btnRemoveFile, &QAbstractButton::clicked, this, &Marovex::onBtnRemoveFileClicked);
    connect(ui->btnBrowse, &QAbstractButton::clicked, this, &Marovex::onBtnBrowseClicked);
    connect(ui->btnStart, &QAbstractButton::clicked, this, &Marovex::onBtnStartClicked);
    connect(m_conversion, &BackgroundConversion::finished, this, &Marovex::conversionFinished);
    connect(m_conversion, &BackgroundConversion::replacing, this, &Marovex::conversionReplacing);

    // Long paths keep both ends, so the file name stays visible.
    ui->lstFile->setTextElideMode(Qt::ElideMiddle);
    ui->lstFile->viewport()->setAcceptDrops(true);
    ui->lstFile->viewport()->installEventFilter(this);
    ui->lstFile->installEventFilter(this);
}

Marovex::~Marovex()
{
    delete ui;
}

void Marovex::onBtnAddFileClicked()
{
    addFiles(QFileDialog::getOpenFileNames(this, QStringLiteral("添加万物"), QString(),
                                           QLatin1String(kAddFilter), nullptr,
                                           QFileDialog::HideNameFilterDetails));
}

void Marovex::onBtnRemoveFileClicked()
{
    qDeleteAll(ui->lstFile->selectedItems());
}

void Marovex::onBtnBrowseClicked()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("保存Char"), QString(), QStringLiteral("C/C++(*.c *.cpp *.cxx)"));
    if (!path.isEmpty())
        ui->edtOutput->setText(path);
}

void Marovex::onBtnStartClicked()
{
    if (m_conversion->isRunning())
        return;
    const int count = ui->lstFile->topLevelItemCount();
    if (count == 0) {
        QMessageBox::information(this, QString(), QStringLiteral("请先添加一些文件。"));
        return;
    }
    if (ui->edtOutput->text().isEmpty()) {
        QMessageBox::information(this, QString(), QStringLiteral("请先设置输出文件路径。"));
        return;
    }

    QStringList inputs;
    inputs.reserve(count);
    for (int i = 0; i < count; ++i)
        inputs << ui->lstFile->topLevelItem(i)->text(0);

    setRunning(true);
    m_conversion->start(inputs, ui->edtOutput->text());
    showProgress();
}

bool Marovex::eventFilter(QObject *watched, QEvent *event)
{
    const bool running = m_conversion->isRunning();
    if (watched == ui->lstFile->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (!running && !droppedFiles(drag->mimeData()).isEmpty())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList files = droppedFiles(drop->mimeData());
            if (running || files.isEmpty()) {
                drop->ignore();
                return true;
            }
            addFiles(files);
            drop->acceptProposedAction();
            return true;
        }
        default:
            break;
        }
    } else if (watched == ui->lstFile && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            if (!running)
                onBtnRemoveFileClicked();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Closing cancels a running conversion. The run stops at once wherever it
// can still be cancelled; one that is replacing its files ends within
// moments. Either way the window waits at most about a second and closes;
// the application waits for the thread before it exits.
void Marovex::closeEvent(QCloseEvent *event)
{
    if (m_conversion->isRunning()) {
        m_closing = true;
        m_conversion->cancel();
        m_conversion->wait(kCloseWaitMs);
    }
    QMainWindow::closeEvent(event);
}

void Marovex::addFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        // Appended entries are compared too, so a path chosen twice in one
        // dialog is listed once.
        if (!ui->lstFile->findItems(path, Qt::MatchFixedString | Qt::MatchCaseSensitive).isEmpty())
            continue;
        auto *item = new QTreeWidgetItem;
        item->setText(0, path);
        item->setToolTip(0, QDir::toNativeSeparators(path));
        ui->lstFile->addTopLevelItem(item);
    }
}

void Marovex::setRunning(bool running)
{
    ui->btnStart->setEnabled(!running);
    ui->btnAddFile->setEnabled(!running);
    ui->btnRemoveFile->setEnabled(!running);
}

// The dialog appears only when a run lasts longer than about half a second,
// so short runs go straight to their message.
void Marovex::showProgress()
{
    m_progress = new QProgressDialog(QStringLiteral("正在转换…"), QStringLiteral("取消"), 0,
                                     kProgressSteps, this);
    // Not modal: the window can still be moved, resized and closed, which
    // cancels the run; its commands are disabled meanwhile.
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    m_progress->setMinimumDuration(kProgressDelayMs);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, m_conversion, &BackgroundConversion::cancel);

    auto *timer = new QTimer(m_progress);
    connect(timer, &QTimer::timeout, m_progress, [this] {
        const qint64 total = m_conversion->bytesTotal();
        if (total > 0 && !m_progress->wasCanceled())
            m_progress->setValue(int(m_conversion->bytesDone() * kProgressSteps / total));
    });
    timer->start(kProgressIntervalMs);
}

// From here on Cancel would be a promise the run cannot keep.
void Marovex::conversionReplacing()
{
    if (!m_progress)
        return;
    m_progress->setLabelText(QStringLiteral("正在替换文件…"));
    m_progress->setCancelButton(nullptr);
}

void Marovex::conversionFinished(bool converted, bool cancelled, const QString &reason)
{
    delete m_progress;
    m_progress = nullptr;
    setRunning(false);
    if (m_closing || cancelled)
        return;

    if (converted) {
        QMessageBox::information(this, QString(), QStringLiteral("转换成功。"));
        return;
    }
    QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("转换失败。"), QMessageBox::Ok, this);
    box.setInformativeText(reason);
    box.exec();
}

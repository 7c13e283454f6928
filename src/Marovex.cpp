#include "Marovex.h"
#include "ui_Marovex.h"

#include "AccessKeys.h"
#include "BackgroundConversion.h"
#include "EngineQt.h"
#include "FocusMarker.h"
#include "InputList.h"
#include "Startup.h"
#include "WindowSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QSpacerItem>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <utility>

namespace {

// The dialog shows "*.*" (its details hidden); the pattern "*" also matches
// names without a dot, which "*.*" misses everywhere but on Windows.
const char kAddFilter[] = "*.*(*)";

constexpr int kProgressSteps = 1000;
constexpr int kProgressDelayMs = 500;
constexpr int kProgressIntervalMs = 100;
// Message boxes hold a typical path on one or two lines.
constexpr int kMessageWidthInCharacters = 60;
// A word as a POSIX shell reads it back: as it is when it holds nothing
// the shell would take apart, else in single quotes. On Windows, in double
// quotes, which no file name holds.
QString shellWord(const QString &word)
{
    if (QDir::separator() == QLatin1Char('\\')) {
        const QString native = QDir::toNativeSeparators(word);
        return native.contains(QLatin1Char(' ')) || native.isEmpty() ? QLatin1Char('"') + native + QLatin1Char('"')
                                                                     : native;
    }
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=+,@%-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

Marovex::Marovex(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MarovexClass)
    , m_conversion(new BackgroundConversion(this))
{
    ui->setupUi(this);
    m_inputs = new InputList(ui->lstFile);

    connect(ui->btnAddFile, &QAbstractButton::clicked, this, &Marovex::onBtnAddFileClicked);
    connect(ui->btnRemoveFile, &QAbstractButton::clicked, this, &Marovex::onBtnRemoveFileClicked);
    connect(ui->btnBrowse, &QAbstractButton::clicked, this, &Marovex::onBtnBrowseClicked);
    connect(ui->btnStart, &QAbstractButton::clicked, this, &Marovex::onBtnStartClicked);
    connect(m_conversion, &BackgroundConversion::finished, this, &Marovex::conversionFinished);
    connect(m_conversion, &BackgroundConversion::waiting, this, &Marovex::conversionWaiting);
    connect(m_conversion, &BackgroundConversion::replacing, this, &Marovex::conversionReplacing);

    // Enter starts, from the output field too (keyPressEvent()); Start
    // shows that it is the default.
    ui->btnStart->setDefault(true);
    // Which makes its frame look focused always: the focus is drawn on it,
    // as it is on an empty list, which has no entry to mark.
    new FocusMarker(ui->btnStart, ui->btnStart);
    new FocusMarker(ui->lstFile->viewport(), ui->lstFile, [this] { return ui->lstFile->topLevelItemCount() == 0; });
    for (QAbstractButton *button : {ui->btnAddFile, ui->btnRemoveFile, ui->btnBrowse, ui->btnStart})
        button->installEventFilter(this);

    // Shortcuts beside the captions, which stay as they are; each button's
    // tooltip names its key.
    const auto shortcut = [this](const QKeySequence &keys, const std::function<void()> &action) {
        auto *added = new QShortcut(keys, this);
        connect(added, &QShortcut::activated, this, action);
    };
    const QKeySequence addKeys(Qt::CTRL | Qt::Key_O);
    const QKeySequence startKeys(Qt::CTRL | Qt::Key_Return);
    const QKeySequence outputKeys(Qt::CTRL | Qt::Key_L);
    shortcut(addKeys, [this] {
        if (ui->btnAddFile->isEnabled())
            onBtnAddFileClicked();
    });
    shortcut(startKeys, [this] { onBtnStartClicked(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { onBtnStartClicked(); });
    shortcut(outputKeys, [this] {
        ui->edtOutput->setFocus(Qt::ShortcutFocusReason);
        ui->edtOutput->selectAll();
    });
    // Quitting works from the progress dialog too, which has the keyboard
    // during a run; a message box, being modal, still keeps it.
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::ApplicationShortcut);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    ui->btnAddFile->setToolTip(tr("添加文件（%1）").arg(addKeys.toString(QKeySequence::NativeText)));
    ui->btnStart->setToolTip(tr("开始转换（%1）").arg(startKeys.toString(QKeySequence::NativeText)));
    ui->edtOutput->setToolTip(
        tr("输出的 C/C++ 源文件的完整路径（%1）").arg(outputKeys.toString(QKeySequence::NativeText)));
    connect(m_inputs, &InputList::addFilesRequested, this, &Marovex::onBtnAddFileClicked);
    connect(m_inputs, &InputList::addFolderRequested, this, &Marovex::addFolder);
    // Remove is offered only when it would remove something.
    QAction *remove = m_inputs->removeAction();
    ui->btnRemoveFile->setEnabled(remove->isEnabled());
    connect(remove, &QAction::changed, this, [this, remove] { ui->btnRemoveFile->setEnabled(remove->isEnabled()); });
    // Start while a dropped folder is still being listed runs once it is.
    connect(m_inputs, &InputList::busyChanged, this, [this](bool busy) {
        if (!busy && std::exchange(m_startWhenListed, false))
            onBtnStartClicked();
    });
    // Alt+letter reaches every control; the labels take their fields.
    ui->btnAddFile->setText(withAccessKey(ui->btnAddFile->text(), QLatin1Char('A')));
    ui->btnRemoveFile->setText(withAccessKey(ui->btnRemoveFile->text(), QLatin1Char('R')));
    ui->btnBrowse->setText(withAccessKey(ui->btnBrowse->text(), QLatin1Char('B')));
    ui->btnStart->setText(withAccessKey(ui->btnStart->text(), QLatin1Char('S')));
    ui->label->setText(withAccessKey(ui->label->text(), QLatin1Char('O')));
    ui->label->setBuddy(ui->edtOutput);
    ui->lblFormat->setText(withAccessKey(ui->lblFormat->text(), QLatin1Char('F')));
    ui->lblFormat->setBuddy(ui->cboFormat);
    // The credits wrap on a narrow screen rather than widen the window.
    ui->label_2->setWordWrap(true);

    ui->cboFormat->setItemData(0, tr("0x.. 字面量：任何 C/C++ 编译器都能编译，但大文件编译很慢（每个字节一个记号）。"),
                               Qt::ToolTipRole);
    ui->cboFormat->setItemData(1, tr("字符串字面量：GCC、Clang 和 MSVC 2022 及以上；编译快 10 倍以上。"),
                               Qt::ToolTipRole);
    ui->cboFormat->setItemData(2, tr("编译时由汇编器读入文件：仅 GCC 和 Clang（不支持 MSVC）；几乎不花编译时间。"
                                     "源文件按绝对路径引用输入文件，只能在这些文件所在的机器上编译。"),
                               Qt::ToolTipRole);
    // The closed box explains the format it shows, as the open list does;
    // from the keyboard too, as What's This (Shift+F1).
    const auto explainFormat = [this] {
        const QString explanation = ui->cboFormat->currentData(Qt::ToolTipRole).toString();
        ui->cboFormat->setToolTip(explanation);
        ui->cboFormat->setWhatsThis(explanation);
    };
    connect(ui->cboFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this, explainFormat);

    const WindowSettings settings = WindowSettings::load();
    ui->edtOutput->setText(settings.outputPath);
    ui->cboFormat->setCurrentText(QString::fromStdString(marovex::outputFormatName(settings.format)));
    m_lastFolder = settings.lastFolder;
    m_acceptedOutput = settings.outputPath;
    // Every window takes its place from the same settings: one opened while
    // another is open goes a title bar's height down and to the right, per
    // window, instead of exactly on top of it.
    if (!settings.geometry.isEmpty() && restoreGeometry(settings.geometry) && m_slot.index() > 0) {
        const int step = fontMetrics().height() * 2;
        setGeometry(geometry().translated(QPoint(step, step) * m_slot.index()));
    }
    explainFormat();
}

Marovex::~Marovex()
{
    delete ui;
}

void Marovex::onBtnAddFileClicked()
{
    QFileDialog dialog(this, tr("添加万物"), m_lastFolder, QLatin1String(kAddFilter));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    fitDialogToScreen(dialog, *this);
    const int answer = dialog.exec();
    showFocusAgain();
    if (answer != QDialog::Accepted)
        return;
    const QStringList paths = dialog.selectedFiles();
    if (paths.isEmpty())
        return;
    m_lastFolder = QFileInfo(paths.first()).absolutePath();
    m_inputs->addFiles(paths);
}

// A folder, without drag and drop: its files join the list as a dropped
// folder's do.
void Marovex::addFolder()
{
    QFileDialog dialog(this, tr("添加文件夹"), m_lastFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    fitDialogToScreen(dialog, *this);
    const int answer = dialog.exec();
    showFocusAgain();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString folder = dialog.selectedFiles().constFirst();
    m_lastFolder = folder;
    m_inputs->addFolders({folder});
}

void Marovex::onBtnRemoveFileClicked()
{
    m_inputs->removeSelected();
}

// The dialog opens on the current output, or else where the user last was.
// A name typed without an extension becomes a C source: the header beside it
// takes ".h", so "res" would give "res" and "res.h".
void Marovex::onBtnBrowseClicked()
{
    const QString current = ui->edtOutput->text().trimmed();
    const QString start = !current.isEmpty() && QDir::isAbsolutePath(current) ? current : m_lastFolder;
    // The form's filter, then one with every source name marovexc takes.
    QFileDialog dialog(this, tr("保存Char"), start,
                       QStringLiteral("C/C++(*.c *.cpp *.cxx);;") + tr("C/C++ 源文件") + QStringLiteral(" (*.c *.cc *.cp *.cpp *.cxx *.c++)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    fitDialogToScreen(dialog, *this);
    const int answer = dialog.exec();
    showFocusAgain();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().constFirst();
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(".c");
    m_lastFolder = QFileInfo(path).absolutePath();
    ui->edtOutput->setText(path);
}

void Marovex::onBtnStartClicked()
{
    if (m_conversion->isRunning())
        return;
    if (m_inputs->isBusy()) {
        m_startWhenListed = true;
        return;
    }
    if (ui->lstFile->topLevelItemCount() == 0) {
        showMessage(QMessageBox::Information, tr("请先添加一些文件。"));
        return;
    }
    // Spaces alone are no output, and a relative path would land in the
    // program's working folder, which the user neither chose nor sees. "~"
    // is the home folder, as in every shell and file dialog.
    QString output = ui->edtOutput->text().trimmed();
    if (output == QLatin1String("~") || output.startsWith(QLatin1String("~/")))
        output = QDir::homePath() + output.mid(1);
    if (output.isEmpty()) {
        showMessage(QMessageBox::Information, tr("请先设置输出文件路径。"));
        return;
    }
    if (!QDir::isAbsolutePath(output)) {
        showMessage(QMessageBox::Information,
                    tr("请填写输出文件的完整路径，或点击“浏览...”选择输出文件。"));
        return;
    }
    // As Browse does: a name without an extension would give a source named
    // "res" beside "res.h", which no compiler takes for C.
    if (QFileInfo(output).suffix().isEmpty() && !output.endsWith(QLatin1Char('/'))
        && !output.endsWith(QDir::separator()))
        output += QLatin1String(".c");
    if (output != ui->edtOutput->text())
        ui->edtOutput->setText(output);
    m_acceptedOutput = output;

    marovex::OutputFormat format = marovex::OutputFormat::Array;
    marovex::outputFormatFromName(ui->cboFormat->currentText().toStdString(), &format);
    m_runFormat = QString::fromStdString(marovex::outputFormatName(format));
    m_runOutput = output;
    // Disabling the controls moves the focus; it goes back after the run.
    m_focusBeforeRun = focusWidget();
    setRunning(true);
    m_waiting = false;
    m_replacing = false;
    m_conversion->start(
        [listed = m_inputs->snapshot()] {
            return BackgroundConversion::Inputs{InputList::files(listed), InputList::folders(listed)};
        },
        output, format);
    // After the run has begun: saving syncs a file, which can wait for a
    // disk that another program keeps busy.
    saveSettings();
    showProgress();
}

// Enter anywhere but on a button (the output field, the list, the format
// box) starts a run. The output field lets Enter through to here, so it
// starts once.
void Marovex::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        onBtnStartClicked();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Enter on a focused button presses that button, as Space does: Browse
// opens its dialog instead of a run overwriting the remembered output.
bool Marovex::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Closing cancels a running conversion and closes at once, without waiting
// for the run: it stops at its next chunk, or finishes replacing its files
// if it has begun, and the application waits for its thread before it
// exits. What keeps the process a moment longer is the system freeing what
// the cancelled run had written, which on a file system that discards freed
// blocks at once takes about a third of a second per gigabyte.
void Marovex::closeEvent(QCloseEvent *event)
{
    if (m_conversion->isRunning()) {
        m_closing = true;
        m_conversion->cancel();
        // It would stay on screen, alone, until the run has stopped.
        if (m_progress)
            m_progress->hide();
        // Saving the settings syncs a file, which waits for the disk while
        // the run's data is being written: the window goes first.
        hide();
    }
    saveSettings();
    QMainWindow::closeEvent(event);
}

// On every start as well as on closing, so a session that ends without
// closing the window keeps what was last used.
void Marovex::saveSettings() const
{
    // A blank or relative path is refused at Start, so it is not kept.
    WindowSettings settings;
    const QString typed = ui->edtOutput->text().trimmed();
    settings.outputPath = QDir::isAbsolutePath(typed) ? typed : m_acceptedOutput;
    marovex::outputFormatFromName(ui->cboFormat->currentText().toStdString(), &settings.format);
    settings.lastFolder = m_lastFolder;
    settings.geometry = saveGeometry();
    settings.save();
}

void Marovex::setRunning(bool running)
{
    // The output and the list stay as the run took them.
    for (QWidget *widget : {static_cast<QWidget *>(ui->btnStart), static_cast<QWidget *>(ui->btnAddFile),
                            static_cast<QWidget *>(ui->btnBrowse), static_cast<QWidget *>(ui->edtOutput),
                            static_cast<QWidget *>(ui->cboFormat)})
        widget->setEnabled(!running);
    // Remove follows the list's own Remove, which the lock disables too.
    m_inputs->setLocked(running);
}

// The dialog appears only when a run lasts longer than about half a second,
// so short runs go straight to their message. Until the run has measured
// its inputs the bar shows only that it is busy.
void Marovex::showProgress()
{
    // Three lines from the start (what it does, how far, how long still),
    // and as wide as the widest they can get: a dialog that changed its size
    // with its text would drift off centre.
    const QString blank(QChar(0x00A0));
    m_progress = new QProgressDialog(tr("正在转换…") + QLatin1Char('\n') + blank + QLatin1Char('\n') + blank,
                                     tr("取消"), 0, 0, this);
    {
        const QLocale locale;
        const QString large = locale.formattedDataSize(qint64(999) << 30);
        const QString many = locale.toString(999999);
        int widest = 0;
        for (const QString &line :
             {tr("正在等待另一个写入该文件夹的转换…"), tr("%1 / %2 个文件，%3 / %4").arg(many, many, large, large),
              tr("剩余约 %1，%2/s").arg(tr("%1 小时 %2 分").arg(99).arg(59), large)})
            widest = qMax(widest, m_progress->fontMetrics().horizontalAdvance(line));
        m_progress->setMinimumWidth(widest + m_progress->fontMetrics().averageCharWidth() * 8);
    }
    m_runClock.start();
    // Not modal: the window can still be moved, resized and closed, which
    // cancels the run; its commands are disabled meanwhile. A dialog that
    // lives for a run has nothing to minimise or maximise.
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                               | Qt::WindowCloseButtonHint);
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    m_progress->setMinimumDuration(kProgressDelayMs);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, m_conversion, &BackgroundConversion::cancel);
    // Cancel hides the dialog, but the run takes a moment to stop, and the
    // window's commands stay disabled until it has: say so meanwhile.
    connect(m_progress, &QProgressDialog::canceled, m_progress, [this] {
        // Hidden, not removed: it is the button being clicked.
        if (auto *cancel = m_progress->findChild<QPushButton *>()) {
            cancel->setEnabled(false);
            cancel->hide();
        }
        m_progress->setRange(0, 0);
        m_progress->setLabelText(tr("正在取消…"));
        m_progress->show();
    });

    auto *timer = new QTimer(m_progress);
    connect(timer, &QTimer::timeout, m_progress, [this] {
        // While it waits or once the files are being replaced,
        // conversionWaiting() and conversionReplacing() have said so.
        const int files = m_conversion->filesTotal();
        if (files == 0 || m_waiting || m_replacing || m_progress->wasCanceled())
            return;
        const qint64 total = m_conversion->bytesTotal();
        const qint64 done = m_conversion->bytesDone();
        // Bytes read while the total is still 0: the inputs are still being
        // measured.
        if (total == 0 && done > 0)
            return;
        const QLocale locale;
        // The time left and the speed, as copying dialogs give them, once a
        // second of reading makes them worth reading.
        QString estimate(QChar(0x00A0));
        const qint64 elapsedMs = m_runClock.elapsed();
        if (elapsedMs >= 1000 && done > 0 && total > done) {
            const qint64 perSecond = done * 1000 / elapsedMs;
            estimate = tr("剩余约 %1，%2/s")
                           .arg(durationText(perSecond > 0 ? (total - done) / perSecond + 1 : 0),
                                locale.formattedDataSize(perSecond));
        }
        m_progress->setLabelText(tr("正在转换…") + QLatin1Char('\n')
                                 + tr("%1 / %2 个文件，%3 / %4")
                                       .arg(locale.toString(m_conversion->filesDone()), locale.toString(files),
                                            locale.formattedDataSize(done), locale.formattedDataSize(total))
                                 + QLatin1Char('\n') + estimate);
        m_progress->setMaximum(kProgressSteps);
        // By bytes, so a large file moves the bar; by files when all are empty.
        m_progress->setValue(total > 0 ? int(m_conversion->bytesDone() * kProgressSteps / total)
                                       : m_conversion->filesDone() * kProgressSteps / files);
    });
    timer->start(kProgressIntervalMs);
}

// The run has converted everything and waits for its turn to write: said
// at once, not after the usual delay, since it may wait for long.
void Marovex::conversionWaiting()
{
    m_waiting = true;
    if (!m_progress || m_progress->wasCanceled())
        return;
    m_progress->setLabelText(tr("正在等待另一个写入该文件夹的转换…"));
    m_progress->show();
}

// From here on Cancel would be a promise the run cannot keep.
void Marovex::conversionReplacing()
{
    m_waiting = false;
    m_replacing = true;
    if (!m_progress)
        return;
    m_progress->setLabelText(tr("正在替换文件…"));
    m_progress->setCancelButton(nullptr);
}

void Marovex::conversionFinished(bool converted, bool cancelled, const QString &reason)
{
    delete m_progress;
    m_progress = nullptr;
    setRunning(false);
    // Before any message box, which hands the focus back to what had it.
    if (m_focusBeforeRun)
        m_focusBeforeRun->setFocus();
    if (m_closing || cancelled)
        return;

    if (converted) {
        showSuccess();
        return;
    }
    // Two entries that would have one name: the first is shown, and the
    // message says how to part them.
    const marovex::NameClash clash = m_conversion->clash();
    if (clash.first >= 0) {
        m_inputs->select(clash.first);
        showMessage(QMessageBox::Warning, tr("转换失败。"),
                    reason + QLatin1String("\n\n") + tr("请重命名其中一个文件，或从列表中移除其中一项。"));
        return;
    }
    // The entry of a file that went missing or could not be read is shown,
    // as a clash's is.
    if (m_conversion->failedInput() >= 0)
        m_inputs->select(m_conversion->failedInput());
    showMessage(QMessageBox::Warning, tr("转换失败。"), reason);
}

// What was written, in full, and a way to the folder that holds it.
void Marovex::showSuccess()
{
    const marovex::Summary summary = m_conversion->summary();
    const QString header = marovex::fromPath(summary.header);
    const QString output = QFileInfo(m_runOutput).absoluteFilePath();
    const QString details = tr("已嵌入 %Ln 个文件，共 %1。", nullptr, summary.files)
                                .arg(QLocale().formattedDataSize(summary.bytes))
        + QLatin1Char('\n') + tr("源文件：%1").arg(QDir::toNativeSeparators(output))
        + QLatin1Char('\n') + tr("头文件：%1").arg(QDir::toNativeSeparators(QFileInfo(header).absoluteFilePath()))
        + QLatin1Char('\n') + tr("格式：%1").arg(m_runFormat)
        + (m_conversion->waited()
               ? QLatin1Char('\n') + tr("另一个转换当时正在写入该文件夹；本次转换等它写完后才写入。")
               : QString());

    QMessageBox box(QMessageBox::Information, QString(), tr("转换成功。"), QMessageBox::Ok, this);
    box.setInformativeText(details);
    QPushButton *openFolder = box.addButton(tr("打开所在文件夹"), QMessageBox::ActionRole);
    openFolder->setObjectName(QStringLiteral("btnOpenFolder"));
    QPushButton *copyInclude = box.addButton(tr("复制 #include"), QMessageBox::ActionRole);
    copyInclude->setObjectName(QStringLiteral("btnCopyInclude"));
    QPushButton *copyCommand = box.addButton(tr("复制命令"), QMessageBox::ActionRole);
    copyCommand->setObjectName(QStringLiteral("btnCopyCommand"));
    box.setDefaultButton(QMessageBox::Ok);
    // Escape and the title bar's close button close it as OK does.
    box.setEscapeButton(QMessageBox::Ok);
    widenForPaths(box);
    // Copying leaves the box open, so both can be taken.
    for (;;) {
        box.exec();
        // The button says it has copied, until the other one is used.
        if (box.clickedButton() == copyInclude) {
            QGuiApplication::clipboard()->setText(
                QStringLiteral("#include \"%1\"").arg(QFileInfo(header).fileName()));
            copyInclude->setText(tr("✓ 已复制 #include"));
            copyCommand->setText(tr("复制命令"));
        } else if (box.clickedButton() == copyCommand) {
            // The list is as the run took it: nothing changes it while
            // this box is open.
            const QStringList command = QStringList{QStringLiteral("marovexc"), QStringLiteral("--format"),
                                                    m_runFormat, QStringLiteral("-o"), m_runOutput}
                + m_inputs->commandInputs();
            QStringList words;
            for (const QString &word : command)
                words << shellWord(word);
            QGuiApplication::clipboard()->setText(words.join(QLatin1Char(' ')));
            copyCommand->setText(tr("✓ 已复制命令"));
            copyInclude->setText(tr("复制 #include"));
        } else {
            break;
        }
    }
    if (box.clickedButton() == openFolder) {
        // Without a file manager or a launcher nothing would happen at all.
        const QString folder = QFileInfo(output).absolutePath();
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            showMessage(QMessageBox::Warning, tr("无法打开文件夹。"), QDir::toNativeSeparators(folder));
    }
}

// Where the keyboard is, is seen from the start: styles draw the focus only
// once the keyboard has moved it, and showing a window forgets that it has.
void Marovex::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    showFocusAgain();
}

// A file dialog hands the focus back to the button that opened it, and its
// ring is drawn again, as after a key, whether the dialog was used with the
// mouse or not.
void Marovex::showFocusAgain()
{
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget *focused = focusWidget())
        focused->update();
}

// "45 秒", "3 分 20 秒", "2 小时 5 分": the two largest units.
QString Marovex::durationText(qint64 seconds) const
{
    if (seconds < 60)
        return tr("%n 秒", nullptr, int(seconds));
    if (seconds < 3600)
        return tr("%1 分 %2 秒").arg(seconds / 60).arg(seconds % 60);
    return tr("%1 小时 %2 分").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

void Marovex::showMessage(QMessageBox::Icon icon, const QString &text, const QString &reason)
{
    QMessageBox box(icon, QString(), text, QMessageBox::Ok, this);
    box.setInformativeText(reason);
    widenForPaths(box);
    box.exec();
}

// Wide enough for a typical path on one or two lines, within the screen.
void Marovex::widenForPaths(QMessageBox &box)
{
    int width = box.fontMetrics().averageCharWidth() * kMessageWidthInCharacters;
    if (const QScreen *screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen())
        width = qMin(width, screen->availableGeometry().width() * 3 / 4);
    if (auto *layout = qobject_cast<QGridLayout *>(box.layout())) {
        layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                        layout->rowCount(), 0, 1, layout->columnCount());
    }
}

#include "EngineCalls.h"
#include "output/FolderLock.h"
#include "InputList.h"
#include "Marovex.h"
#include "Startup.h"
#include "ModalDriver.h"
#include "TestFiles.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace marovex;

namespace {

// Stands in for the desktop's file manager.
class UrlCatcher : public QObject
{
    Q_OBJECT

public slots:
    void open(const QUrl &opened) { url = opened; }

public:
    QUrl url;
};

// Types into the dialog's file name field and presses Enter.
void typeFileName(QFileDialog *dialog, const QString &text)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Drops URLs on the list as a file manager does; the drag must be taken.
void dropUrls(QWidget *viewport, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint where = viewport->rect().center();
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());
}

// The same for local files and folders.
void dropPaths(QWidget *viewport, const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    dropUrls(viewport, urls);
}

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addAppendsChosenFilesInOrder();
    void addSkipsExactDuplicates();
    void addKeepsPathsDifferingInCase();
    void addCancelledChangesNothing();
    void addListsFilesWithoutADot();
    void dropAddsLocalFiles();
#ifdef Q_OS_UNIX
    void droppedFolderThatCannotBeListedIsSaidFirst();
#endif
    void entriesShowTheirArrayNames_data();
    void entriesShowTheirArrayNames();
    void deleteKeysRemoveSelectedEntry_data();
    void deleteKeysRemoveSelectedEntry();

    void removeDeletesSelectedEntry();
    void removeTakesTheSelectedEntryOnly();
    void enterOnAButtonPressesIt_data();
    void enterOnAButtonPressesIt();
    void enterInTheOutputFieldChecksOnce();
    void focusReturnsAfterARun();
    void focusIsShownAtLaunchAndAfterADialog();
    void shortcuts();
    void tildeIsTheHomeFolder();
    void contextMenuAddsAFolder();
    void contextMenuRemovesAndClears();
    void emptyListShowsWhereFilesGo();

    void browsePutsChosenPathInField();
    void browseCancelledKeepsField();
    void browseAddsCSuffixAndStartsAtTheOutput();

    void startChecksInOrder_data();
    void startChecksInOrder();
    void startConvertsListToFiles();
    void startTrimsTheTypedPath();
    void startConvertsTheListedText();
    void typedOutputWithoutExtensionIsASource();
    void enterStarts_data();
    void enterStarts();
    void startIntoMissingFolderFails();
    void startTwiceRewritesFiles();
    void formatChoiceReachesTheOutput_data();
    void formatChoiceReachesTheOutput();
    void successNamesWhatWasWritten();
    void openingTheFolderCanFail();
    void successCopiesIncludeAndCommand();
    void nameClashShowsTheFirstEntry();
    void vanishedFileShowsItsEntry();
    void settingsSurviveARestart();
    void secondWindowOpensBesideTheFirst();
    void nonsenseSettingsAreIgnored();
    void failedStartShowsTheReason_data();
    void failedStartShowsTheReason();
    void longRunShowsProgressAndCancels();
    void closingDuringRunCancelsIt();
    void cancelWhileAnotherRunHoldsTheLock();
    void closingWhileAnotherRunHoldsTheLock();
    void waitingForAnotherRunIsSaid();
    // Last: it installs the window's translations for the rest of the run.
    void failureReasonSpeaksTheWindowsLanguage();

private:
    // Clicks a button and answers the dialogs it opens.
    void click(const char *button, ModalDriver &driver);
    void addThroughDialog(const QStringList &names);
    QString startAndReadMessage(QString *informativeText = nullptr);
    void startLongRun(const std::function<void(QProgressDialog *)> &whileRunning);
    QPushButton *startBehindHeldLock(FolderLock *lock);
    QStringList listed() const;

    QTemporaryDir *m_dir = nullptr;
    QTemporaryDir m_settings;
    QTemporaryDir m_runtime;
    Marovex *m_window = nullptr;
    QTreeWidget *m_list = nullptr;
    QLineEdit *m_output = nullptr;
};

void TestCommands::initTestCase()
{
    QCOMPARE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs), true);
    // The user's own settings are neither read nor changed.
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    // Open windows hold places in the runtime folder: this test's own.
    QVERIFY(m_runtime.isValid());
    QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestCommands::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    for (const char *name : {"a.bin", "b.txt", "A.bin"})
        writeFile(m_dir->filePath(QLatin1String(name)), name);
    m_window = new Marovex;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_list = m_window->findChild<QTreeWidget *>(QStringLiteral("lstFile"));
    m_output = m_window->findChild<QLineEdit *>(QStringLiteral("edtOutput"));
    QVERIFY(m_list && m_output);
}

void TestCommands::cleanup()
{
    delete m_window;
    delete m_dir;
    QSettings(QStringLiteral("Marovex"), QStringLiteral("Marovex")).clear();
}

void TestCommands::click(const char *button, ModalDriver &driver)
{
    auto *widget = m_window->findChild<QPushButton *>(QLatin1String(button));
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
    QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));
}

void TestCommands::addThroughDialog(const QStringList &names)
{
    ModalDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("添加万物"));
        // The user sees "*.*"; the pattern behind it matches every file.
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("*.*(*)")});
        QVERIFY(dialog->testOption(QFileDialog::HideNameFilterDetails));
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QCOMPARE(types->currentText(), QStringLiteral("*.*"));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        QCOMPARE(dialog->parentWidget(), m_window);
        dialog->setDirectory(m_dir->path());
        QStringList quoted;
        for (const QString &name : names)
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        typeFileName(dialog, quoted.join(QLatin1Char(' ')));
    });
    click("btnAddFile", driver);
}

// Start runs the conversion off the window's thread: its message comes
// when the run has finished. A small run shows no progress dialog, which the
// driver would report as unexpected.
QString TestCommands::startAndReadMessage(QString *informativeText)
{
    QString text;
    ModalDriver driver;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        if (informativeText)
            *informativeText = box->informativeText();
        QCOMPARE(box->windowTitle(), QString());
        QCOMPARE(box->parentWidget(), m_window);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box->icon(), text == QStringLiteral("转换失败。") ? QMessageBox::Warning : QMessageBox::Information);
        box->button(QMessageBox::Ok)->click();
    });
    auto *start = m_window->findChild<QPushButton *>(QStringLiteral("btnStart"));
    QTest::mouseClick(start, Qt::LeftButton);
    // A wrong or missing dialog comes back in place of the text, so the
    // caller's comparison shows it.
    if (!QTest::qWaitFor([&] { return driver.pending() == 0 && !QApplication::activeModalWidget(); }, 20000))
        return QStringLiteral("no message came, or it stayed open");
    if (!driver.problems().isEmpty())
        return driver.problems().join(QLatin1String("; "));
    if (!start->isEnabled())
        return QStringLiteral("Start is still disabled");
    return text;
}

QStringList TestCommands::listed() const
{
    QStringList paths;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        paths << m_list->topLevelItem(i)->text(0);
    return paths;
}

void TestCommands::addAppendsChosenFilesInOrder()
{
    addThroughDialog({QStringLiteral("b.txt"), QStringLiteral("a.bin")});
    QCOMPARE(listed(), (QStringList{m_dir->filePath(QStringLiteral("b.txt")),
                                    m_dir->filePath(QStringLiteral("a.bin"))}));
    QCOMPARE(m_list->topLevelItem(0)->childCount(), 0);
}

#ifdef Q_OS_UNIX
// A dropped folder that cannot be listed (a folder in it lies behind more
// links than the system follows in one path, even for root) brings nothing
// and says why, in the system's words; a Start that waited for the walk
// goes ahead after the message, with what could be listed. A name that is
// not valid UTF-8 is listed and embedded like any other, under its bytes.
void TestCommands::droppedFolderThatCannotBeListedIsSaidFirst()
{
    QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(QStringLiteral("raw")));
    const QByteArray rawName = QFile::encodeName(dir.filePath(QStringLiteral("raw"))) + "/x\xff";
    const int file = ::open(rawName.constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(file >= 0);
    ::close(file);
    const auto cleanup = qScopeGuard([&] { ::unlink(rawName.constData()); });
    // deep/x leads to chain/1, whose x leads to chain/2, and so on: the
    // folder deep/x/x/.../x is reached through one link per x, and Linux
    // follows at most 40 in a path.
    QVERIFY(dir.mkpath(QStringLiteral("deep")));
    QVERIFY(QFile::link(QStringLiteral("../chain/1"), dir.filePath(QStringLiteral("deep/x"))));
    for (int i = 1; i <= 45; ++i) {
        QVERIFY(dir.mkpath(QStringLiteral("chain/%1").arg(i)));
        QVERIFY(QFile::link(QStringLiteral("../%1").arg(i + 1), dir.filePath(QStringLiteral("chain/%1/x").arg(i))));
    }
    QVERIFY(dir.mkpath(QStringLiteral("chain/46")));
    m_output->setText(dir.filePath(QStringLiteral("res.c")));

    QString refusal;
    ModalDriver driver;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        refusal = box->text();
        QCOMPARE(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::Ok)->click();
    });
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        QCOMPARE(box->text(), QStringLiteral("转换成功。"));
        box->button(QMessageBox::Ok)->click();
    });
    dropPaths(m_list->viewport(), {dir.filePath(QStringLiteral("deep")), dir.filePath(QStringLiteral("raw")),
                                   dir.filePath(QStringLiteral("a.bin"))});
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("btnStart")), Qt::LeftButton);
    QTRY_COMPARE(driver.pending(), 0);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));
    QVERIFY2(refusal.endsWith(QString::fromLocal8Bit(std::strerror(ELOOP))), qPrintable(refusal));
    QCOMPARE(listed(), (QStringList{dir.filePath(QStringLiteral("raw/x\\xFF")), dir.filePath(QStringLiteral("a.bin"))}));
    const QByteArray header = readFile(dir.filePath(QStringLiteral("res.h")));
    QVERIFY2(header.contains("// x\\xFF - Static cast") && header.contains("_x_xFF_length 0"), header.constData());
}
#endif

void TestCommands::entriesShowTheirArrayNames_data()
{
    QTest::addColumn<bool>("fileFirst");
    QTest::addColumn<QStringList>("arrays");
    QTest::newRow("file, then its folder") << true << QStringList{"_basic_frag", "_a_txt"};
    QTest::newRow("folder, then a file in it") << false << QStringList{"_a_txt", "_shaders_basic_frag"};
}

// A file listed twice, directly and through its folder, keeps the name of
// its first entry, as it does for marovexc given the same list; each entry's
// tooltip shows the name before Start, with the path and the size.
void TestCommands::entriesShowTheirArrayNames()
{
    QFETCH(bool, fileFirst);
    QFETCH(QStringList, arrays);
    QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(QStringLiteral("assets/shaders")));
    QVERIFY(dir.mkpath(QStringLiteral("window")));
    QVERIFY(dir.mkpath(QStringLiteral("cli")));
    const QString file = dir.filePath(QStringLiteral("assets/shaders/basic.frag"));
    const QString folder = dir.filePath(QStringLiteral("assets"));
    writeFile(file, "void main() {}");
    writeFile(dir.filePath(QStringLiteral("assets/a.txt")), "a");

    if (fileFirst)
        addThroughDialog({QStringLiteral("assets/shaders/basic.frag")});
    dropPaths(m_list->viewport(), {folder});
    if (!fileFirst)
        dropPaths(m_list->viewport(), {file});
    QTRY_COMPARE(m_list->topLevelItemCount(), 2);

    const int fileRow = fileFirst ? 0 : 1;
    for (int row = 0; row < 2; ++row) {
        const QString tip = m_list->topLevelItem(row)->toolTip(0);
        QVERIFY2(tip.contains(QDir::toNativeSeparators(m_list->topLevelItem(row)->text(0))), qPrintable(tip));
        QVERIFY2(tip.contains(arrays.at(row)), qPrintable(tip));
        const qint64 size = row == fileRow ? 14 : 1;
        QVERIFY2(tip.contains(QLocale().formattedDataSize(size)), qPrintable(tip));
    }

    m_output->setText(dir.filePath(QStringLiteral("window/res.c")));
    QCOMPARE(startAndReadMessage(), QStringLiteral("转换成功。"));
    const QByteArray header = readFile(dir.filePath(QStringLiteral("window/res.h")));
    for (const QString &array : arrays)
        QVERIFY2(header.contains("extern const unsigned char " + array.toUtf8() + "[];"), header.constData());
    // marovexc converts a list of paths through this call.
    const QStringList cliOrder = fileFirst ? QStringList{file, folder} : QStringList{folder, file};
    QString reason;
    QVERIFY2(convertFiles(cliOrder, dir.filePath(QStringLiteral("cli/res.c")), &reason), qPrintable(reason));
    QCOMPARE(header, readFile(dir.filePath(QStringLiteral("cli/res.h"))));
}

void TestCommands::addSkipsExactDuplicates()
{
    addThroughDialog({QStringLiteral("a.bin"), QStringLiteral("a.bin")});
    addThroughDialog({QStringLiteral("b.txt"), QStringLiteral("a.bin")});
    QCOMPARE(listed(), (QStringList{m_dir->filePath(QStringLiteral("a.bin")),
                                    m_dir->filePath(QStringLiteral("b.txt"))}));
}

void TestCommands::addKeepsPathsDifferingInCase()
{
    addThroughDialog({QStringLiteral("a.bin")});
    addThroughDialog({QStringLiteral("A.bin")});
    QCOMPARE(listed(), (QStringList{m_dir->filePath(QStringLiteral("a.bin")),
                                    m_dir->filePath(QStringLiteral("A.bin"))}));
}

void TestCommands::addCancelledChangesNothing()
{
    addThroughDialog({QStringLiteral("a.bin")});
    ModalDriver driver;
    driver.expect<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    click("btnAddFile", driver);
    QCOMPARE(listed(), QStringList{m_dir->filePath(QStringLiteral("a.bin"))});
}

void TestCommands::addListsFilesWithoutADot()
{
    writeFile(m_dir->filePath(QStringLiteral("LICENSE")), "licence");
    ModalDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_dir->path());
        auto *model = dialog->findChild<QFileSystemModel *>();
        QVERIFY(model);
        // The model leaves out what the filter does not match.
        QTRY_VERIFY(model->index(m_dir->filePath(QStringLiteral("a.bin"))).isValid());
        QVERIFY(model->index(m_dir->filePath(QStringLiteral("LICENSE"))).isValid());
        typeFileName(dialog, QStringLiteral("LICENSE"));
    });
    click("btnAddFile", driver);
    QCOMPARE(listed(), QStringList{m_dir->filePath(QStringLiteral("LICENSE"))});
}

void TestCommands::dropAddsLocalFiles()
{
    addThroughDialog({QStringLiteral("a.bin")});
    // A folder brings the files under it, each once, named by their paths
    // inside it; dot entries stay out.
    QDir dir(m_dir->path());
    for (const char *folder : {"www/css", "www/js", "www/.git", "www/empty"})
        QVERIFY(dir.mkpath(QLatin1String(folder)));
    for (const char *file : {"www/css/site.css", "www/js/site.css", "www/.git/HEAD", "www/index.html"})
        writeFile(dir.filePath(QLatin1String(file)), file);
    QWidget *viewport = m_list->viewport();
    const QPoint where = viewport->rect().center();

    // Only remote files: the drag is refused.
    QMimeData refused;
    refused.setUrls({QUrl(QStringLiteral("https://example.org/logo.png"))});
    QDragEnterEvent enterRefused(where, Qt::CopyAction, &refused, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enterRefused);
    QVERIFY(!enterRefused.isAccepted());
    auto *hint = m_list->findChild<QLabel *>(QStringLiteral("lblDropHint"));
    QVERIFY(hint && !hint->isVisible());

    // What it takes, the list says it will take, over its entries, until
    // the drag leaves.
    QMimeData taken;
    taken.setUrls({QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("b.txt")))});
    QDragEnterEvent enterTaken(where, Qt::CopyAction, &taken, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enterTaken);
    QVERIFY(enterTaken.isAccepted());
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("松开鼠标，添加到列表"));
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    QVERIFY(!hint->isVisible());

    const QString output = m_dir->filePath(QStringLiteral("res.c"));
    m_output->setText(output);
    dropUrls(viewport, {QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("b.txt"))),
                        QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("a.bin"))),
                        QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("www"))),
                        QUrl(QStringLiteral("https://example.org/logo.png")),
                        QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("www/css"))),
                        QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("A.bin")))});
    // The folders are walked off the window's thread: nothing is listed
    // until the event loop turns, and Start meanwhile runs once they are.
    QCOMPARE(listed(), QStringList{m_dir->filePath(QStringLiteral("a.bin"))});
    QCOMPARE(startAndReadMessage(), QStringLiteral("转换成功。"));

    QStringList expected;
    for (const char *file : {"a.bin", "b.txt", "www/css/site.css", "www/index.html", "www/js/site.css", "A.bin"})
        expected << m_dir->filePath(QLatin1String(file));
    QCOMPARE(listed(), expected);
    // The last file dropped is current, and so in view.
    QCOMPARE(m_list->currentItem(), m_list->topLevelItem(5));
    QVERIFY(m_list->currentItem()->isSelected());

    // The two site.css files keep apart under their names in the folder.
    const QByteArray header = readFile(m_dir->filePath(QStringLiteral("res.h")));
    for (const char *line : {"// css/site.css - ", "extern const unsigned char _css_site_css[];", "// index.html - ",
                             "// js/site.css - ", "extern const unsigned char _js_site_css[];", "// A.bin - "})
        QVERIFY2(header.contains(line), line);

    // An output inside a dropped folder would be embedded by the next drop:
    // refused, as marovexc refuses it, and nothing is written there.
    const QStringList before = QDir(m_dir->filePath(QStringLiteral("www/css"))).entryList(QDir::AllEntries | QDir::Hidden);
    m_output->setText(m_dir->filePath(QStringLiteral("www/css/res.c")));
    QString reason;
    QCOMPARE(startAndReadMessage(&reason), QStringLiteral("转换失败。"));
    QVERIFY2(reason.contains(QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("www/css")))), qPrintable(reason));
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("www/css"))).entryList(QDir::AllEntries | QDir::Hidden), before);
}

void TestCommands::deleteKeysRemoveSelectedEntry_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Delete") << int(Qt::Key_Delete);
    QTest::newRow("Backspace") << int(Qt::Key_Backspace);
}

void TestCommands::deleteKeysRemoveSelectedEntry()
{
    QFETCH(int, key);
    addThroughDialog({QStringLiteral("a.bin"), QStringLiteral("b.txt")});
    m_list->setCurrentItem(m_list->topLevelItem(0));
    QTest::keyClick(m_list, Qt::Key(key));
    QCOMPARE(listed(), QStringList{m_dir->filePath(QStringLiteral("b.txt"))});
}

void TestCommands::removeDeletesSelectedEntry()
{
    addThroughDialog({QStringLiteral("a.bin"), QStringLiteral("b.txt"), QStringLiteral("A.bin")});
    m_list->setCurrentItem(m_list->topLevelItem(1));

    ModalDriver driver;
    click("btnRemoveFile", driver);
    QCOMPARE(listed(), (QStringList{m_dir->filePath(QStringLiteral("a.bin")),
                                    m_dir->filePath(QStringLiteral("A.bin"))}));
}

// The entry added last is current and selected, so Remove takes what is
// highlighted; with nothing selected, Remove and Delete do nothing and
// show nothing.
void TestCommands::removeTakesTheSelectedEntryOnly()
{
    addThroughDialog({QStringLiteral("a.bin"), QStringLiteral("b.txt")});
    QCOMPARE(m_list->currentItem(), m_list->topLevelItem(1));
    QCOMPARE(m_list->selectedItems(), QList<QTreeWidgetItem *>{m_list->topLevelItem(1)});

    ModalDriver driver;
    click("btnRemoveFile", driver);
    QCOMPARE(listed(), QStringList{m_dir->filePath(QStringLiteral("a.bin"))});
    m_list->clearSelection();
    QVERIFY(m_list->currentItem());
    click("btnRemoveFile", driver);
    QTest::keyClick(m_list, Qt::Key_Delete);
    QCOMPARE(listed(), QStringList{m_dir->filePath(QStringLiteral("a.bin"))});
    QCOMPARE(driver.dialogsSeen(), 0);
}

// Enter on a focused button presses that button and starts no run: Browse
// opens its dialog, and the remembered output is not overwritten.
void TestCommands::enterOnAButtonPressesIt_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("opensADialog");
    QTest::newRow("Add") << "btnAddFile" << true;
    QTest::newRow("Browse") << "btnBrowse" << true;
    QTest::newRow("Remove") << "btnRemoveFile" << false;
}

void TestCommands::enterOnAButtonPressesIt()
{
    QFETCH(QString, button);
    QFETCH(bool, opensADialog);
    addThroughDialog({QStringLiteral("a.bin"), QStringLiteral("b.txt")});
    const QString output = m_dir->filePath(QStringLiteral("res.c"));
    writeFile(output, "the user's earlier output");
    m_output->setText(output);

    ModalDriver driver;
    if (opensADialog)
        driver.expect<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(m_window->findChild<QPushButton *>(button), key);
        if (opensADialog) {
            QCOMPARE(driver.dialogsSeen(), 1);
            break;
        }
    }
    QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));
    QCOMPARE(readFile(output), QByteArray("the user's earlier output"));
    if (!opensADialog)
        QCOMPARE(listed(), QStringList());
}

// Enter in the output field checks once: one message, not two.
void TestCommands::enterInTheOutputFieldChecksOnce()
{
    addThroughDialog({QStringLiteral("a.bin")});
    m_output->setText(QStringLiteral("relative.c"));
    ModalDriver driver;
    driver.expect<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
    QTest::keyClick(m_output, Qt::Key_Return);
    QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));
    QCOMPARE(driver.dialogsSeen(), 1);

    // Refused, it is not remembered either.
    m_window->close();
    delete m_window;
    m_window = new Marovex;
    QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("edtOutput"))->text(), QString());
}

// Shortcuts leave the captions as they are and are named in the tooltips:
// Ctrl+O adds, Ctrl+L goes to the output field, Ctrl+Return starts, Ctrl+Q
// quits.
void TestCommands::shortcuts()
{
    auto *add = m_window->findChild<QPushButton *>(QStringLiteral("btnAddFile"));
    QCOMPARE(add->text(), QStringLiteral("添加(&A)"));
    QVERIFY2(add->toolTip().contains(QKeySequence(Qt::CTRL | Qt::Key_O).toString(QKeySequence::NativeText)),
             qPrintable(add->toolTip()));
    QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("btnStart"))->toolTip().contains(
        QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText)));

    ModalDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_dir->path());
        typeFileName(dialog, QStringLiteral("a.bin"));
    });
    QTest::keyClick(m_list, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(listed(), QStringList{m_dir->filePath(QStringLiteral("a.bin"))});

    // Shortcuts work in the active window, which the dialog was.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_list->setFocus();
    // Alt and a letter: a label hands the focus to its field.
    QTest::keyClick(m_list, Qt::Key_F, Qt::AltModifier);
    QCOMPARE(m_window->focusWidget(), m_window->findChild<QWidget *>(QStringLiteral("cboFormat")));
    QTest::keyClick(m_list, Qt::Key_O, Qt::AltModifier);
    QCOMPARE(m_window->focusWidget(), static_cast<QWidget *>(m_output));
    m_list->setFocus();
    QTest::keyClick(m_list, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(m_window->focusWidget(), static_cast<QWidget *>(m_output));
    QTest::keyClicks(m_output, m_dir->filePath(QStringLiteral("res.c")));

    QString text;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::keyClick(m_list, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(text, QStringLiteral("转换成功。"));

    // Alt+S presses Start, Alt+B Browse.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    text.clear();
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::keyClick(m_list, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(text, QStringLiteral("转换成功。"));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    driver.expect<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    // A mnemonic clicks its button as a mouse would, a moment later.
    QTest::keyClick(m_list, Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE(driver.pending(), 0);

    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(m_list, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!m_window->isVisible());
    QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));
}

// A typed "~/" is the home folder, as in a shell or a file dialog.
void TestCommands::tildeIsTheHomeFolder()
{
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_dir->path()));
    const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
    addThroughDialog({QStringLiteral("a.bin")});
    m_output->setText(QStringLiteral("~/res.c"));
    QCOMPARE(startAndReadMessage(), QStringLiteral("转换成功。"));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("res.h"))));
    QCOMPARE(m_output->text(), QDir::homePath() + QStringLiteral("/res.c"));
}

// "添加文件夹…" in the list's context menu adds a folder as a drop does.
void TestCommands::contextMenuAddsAFolder()
{
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("www/css")));
    writeFile(m_dir->filePath(QStringLiteral("www/css/site.css")), "body");
    writeFile(m_dir->filePath(QStringLiteral("www/index.html")), "home");
    auto *action = m_list->findChild<QAction *>(QStringLiteral("actAddFolder"));
    QVERIFY(action);
    QVERIFY(m_list->actions().contains(action));
    QCOMPARE(action->text(), QStringLiteral("添加文件夹(&F)…"));

    {
        // Gone before Start, so that the success box is the next driver's.
        ModalDriver driver;
        driver.expect<QFileDialog>([&](QFileDialog *dialog) {
            QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
            dialog->setDirectory(m_dir->path());
            typeFileName(dialog, QStringLiteral("www"));
        });
        action->trigger();
        QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));
        QTRY_COMPARE(listed(), (QStringList{m_dir->filePath(QStringLiteral("www/css/site.css")),
                                            m_dir->filePath(QStringLiteral("www/index.html"))}));
    }
    m_output->setText(m_dir->filePath(QStringLiteral("res.c")));
    QCOMPARE(startAndReadMessage(), QStringLiteral("转换成功。"));
    QVERIFY(readFile(m_dir->filePath(QStringLiteral("res.h"))).contains("_css_site_css[]"));
}

// After a run the focus is where it was before Start, not on the format box
// whose next arrow key would change the format.
// Styles draw the focus only after the keyboard has moved it: at launch,
// and when a file dialog closed after the mouse was used, the window says
// it has, so the focused control shows its ring.
void TestCommands::focusIsShownAtLaunchAndAfterADialog()
{
    QVERIFY(m_window->testAttribute(Qt::WA_KeyboardFocusChange));
    auto *add = m_window->findChild<QPushButton *>(QStringLiteral("btnAddFile"));
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton);
    m_window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    add->setFocus(Qt::MouseFocusReason);
    ModalDriver driver;
    driver.expect<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    QTest::mouseClick(add, Qt::LeftButton);
    QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));
    QVERIFY(m_window->testAttribute(Qt::WA_KeyboardFocusChange));
    QCOMPARE(m_window->focusWidget(), static_cast<QWidget *>(add));
    // What a style reads to draw the ring.
    QStyleOptionButton option;
    option.initFrom(add);
    QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
}

void TestCommands::focusReturnsAfterARun()
{
    addThroughDialog({QStringLiteral("a.bin")});
    m_output->setText(m_dir->filePath(QStringLiteral("res.c")));
    // Start is disabled while the run goes on, which moves the focus on.
    auto *start = m_window->findChild<QPushButton *>(QStringLiteral("btnStart"));
    start->setFocus();
    QCOMPARE(m_window->focusWidget(), static_cast<QWidget *>(start));
    QString text;
    ModalDriver driver;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::keyClick(start, Qt::Key_Return);
    QTRY_COMPARE(text, QStringLiteral("转换成功。"));
    QTRY_COMPARE(m_window->focusWidget(), static_cast<QWidget *>(start));
}

// The list's context menu offers Remove and Clear; clearing more than a few
// entries asks first.
void TestCommands::contextMenuRemovesAndClears()
{
    QCOMPARE(m_list->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList texts;
    for (const QAction *action : m_list->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{QStringLiteral("添加文件(&A)…"), QStringLiteral("添加文件夹(&F)…"),
                                 QStringLiteral("移除(&R)"), QStringLiteral("复制数组名(&C)"),
                                 QStringLiteral("清空列表(&L)")}));
    auto *clear = m_list->findChild<QAction *>(QStringLiteral("actClearList"));
    auto *remove = m_list->findChild<QAction *>(QStringLiteral("actRemoveFile"));
    auto *removeButton = m_window->findChild<QPushButton *>(QStringLiteral("btnRemoveFile"));
    QVERIFY(clear && remove && removeButton);
    // Nothing to remove or clear: neither is offered.
    QVERIFY(!remove->isEnabled() && !removeButton->isEnabled() && !clear->isEnabled());

    // "Add files…" is Add.
    {
        ModalDriver driver;
        driver.expect<QFileDialog>([](QFileDialog *dialog) {
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
            dialog->reject();
        });
        m_list->findChild<QAction *>(QStringLiteral("actAddFiles"))->trigger();
        QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));
    }

    QStringList names;
    for (int i = 0; i < 7; ++i) {
        names << QStringLiteral("f%1.bin").arg(i);
        writeFile(m_dir->filePath(names.last()), "f");
    }
    addThroughDialog(names);
    QVERIFY(remove->isEnabled() && removeButton->isEnabled() && clear->isEnabled());
    // The array name a tooltip gives, copied from the keyboard's menu.
    m_list->findChild<QAction *>(QStringLiteral("actCopyArrayName"))->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("_f6_bin"));
    remove->trigger();
    QCOMPARE(listed().size(), 6);
    m_list->clearSelection();
    QVERIFY(!remove->isEnabled() && !removeButton->isEnabled() && clear->isEnabled());

    // The question's buttons say what they do.
    for (const char *answer : {"btnCancel", "btnClear"}) {
        ModalDriver driver;
        driver.expect<QMessageBox>([answer](QMessageBox *box) {
            QVERIFY(box->text().contains(QLatin1String("6")));
            QStringList buttons;
            for (const QAbstractButton *button : box->buttons())
                buttons << button->text();
            buttons.sort();
            QCOMPARE(buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("清空")}));
            QCOMPARE(box->defaultButton()->objectName(), QStringLiteral("btnClear"));
            box->findChild<QPushButton *>(QLatin1String(answer))->click();
        });
        clear->trigger();
        QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));
        QCOMPARE(listed().size(), qstrcmp(answer, "btnCancel") == 0 ? 6 : 0);
    }
    QVERIFY(!clear->isEnabled());
}

void TestCommands::emptyListShowsWhereFilesGo()
{
    auto *hint = m_list->findChild<QLabel *>(QStringLiteral("lblDropHint"));
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("拖放文件或文件夹到这里，或点击“添加”"));
    QVERIFY(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
    addThroughDialog({QStringLiteral("a.bin")});
    QVERIFY(!hint->isVisible());
    m_list->findChild<QAction *>(QStringLiteral("actRemoveFile"))->trigger();
    QVERIFY(hint->isVisible());
}

void TestCommands::browsePutsChosenPathInField()
{
    const QString chosen = m_dir->filePath(QStringLiteral("gen.cpp"));
    ModalDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("保存Char"));
        // The form's filter first; then every source name that is taken.
        QCOMPARE(dialog->nameFilters(), (QStringList{QStringLiteral("C/C++(*.c *.cpp *.cxx)"),
                                                     QStringLiteral("C/C++ 源文件 (*.c *.cc *.cp *.cpp *.cxx *.c++)")}));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("C/C++(*.c *.cpp *.cxx)"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->parentWidget(), m_window);
        dialog->setDirectory(m_dir->path());
        typeFileName(dialog, QStringLiteral("gen.cpp"));
    });
    m_output->setText(QStringLiteral("old.c"));
    click("btnBrowse", driver);
    QCOMPARE(m_output->text(), chosen);
}

void TestCommands::browseCancelledKeepsField()
{
    m_output->setText(QStringLiteral("/somewhere/typed.c"));
    ModalDriver driver;
    driver.expect<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    click("btnBrowse", driver);
    QCOMPARE(m_output->text(), QStringLiteral("/somewhere/typed.c"));
}

// A name without an extension becomes a C source, and the dialog opens on
// the current output with its name filled in.
void TestCommands::browseAddsCSuffixAndStartsAtTheOutput()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("gen")));
    const QString current = m_dir->filePath(QStringLiteral("gen/assets.cpp"));
    m_output->setText(current);
    ModalDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        QCOMPARE(QDir(dialog->directory()).absolutePath(), m_dir->filePath(QStringLiteral("gen")));
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("assets.cpp"));
        typeFileName(dialog, QStringLiteral("res"));
    });
    click("btnBrowse", driver);
    QCOMPARE(m_output->text(), m_dir->filePath(QStringLiteral("gen/res.c")));
}

void TestCommands::startChecksInOrder_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing at all") << false << "" << QStringLiteral("请先添加一些文件。");
    QTest::newRow("no files") << false << "res.c" << QStringLiteral("请先添加一些文件。");
    QTest::newRow("no output") << true << "" << QStringLiteral("请先设置输出文件路径。");
    QTest::newRow("spaces are no output") << true << "   " << QStringLiteral("请先设置输出文件路径。");
    QTest::newRow("relative output") << true << "rel.c"
                                     << QStringLiteral("请填写输出文件的完整路径，或点击“浏览...”选择输出文件。");
}

void TestCommands::startChecksInOrder()
{
    QFETCH(bool, withFiles);
    QFETCH(QString, output);
    QFETCH(QString, message);

    if (withFiles)
        addThroughDialog({QStringLiteral("a.bin")});
    const QString savedCurrent = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);

    m_output->setText(output);
    const QString shown = startAndReadMessage();
    const QStringList after = QDir(m_dir->path()).entryList(QDir::Files);
    QDir::setCurrent(savedCurrent);

    // Nothing is written to the working folder.
    QCOMPARE(shown, message);
    QCOMPARE(after, before);
    QCOMPARE(m_output->text(), output);
}

void TestCommands::startConvertsListToFiles()
{
    writeFile(m_dir->filePath(QStringLiteral("a.bin")), QByteArray("\x01\xfe", 2));
    writeFile(m_dir->filePath(QStringLiteral("b.txt")), "hi");
    addThroughDialog({QStringLiteral("b.txt"), QStringLiteral("a.bin")});
    const QString output = m_dir->filePath(QStringLiteral("res.c"));
    m_output->setText(output);
    const QStringList listBefore = listed();

    QCOMPARE(startAndReadMessage(), QStringLiteral("转换成功。"));
    QCOMPARE(readFile(output),
             QByteArray("const unsigned char _b_txt[] = \n{\n\t0x68,0x69,0x00\n};\n\n"
                        "const unsigned char _a_bin[] = \n{\n\t0x01,0xFE,0x00\n};\n\n"));
    const QByteArray comment = " - Static cast to \"const char*\" when you want to use with strxxx functions\n";
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("res.h"))),
             QByteArray("#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n// b.txt" + comment
                        + "extern const unsigned char _b_txt[];\n#define _b_txt_length 2\n\n"
                          "// a.bin"
                        + comment + "extern const unsigned char _a_bin[];\n#define _a_bin_length 2\n\n"
                        + "#ifdef __cplusplus\n}\n#endif\n"));
    QCOMPARE(listed(), listBefore);
    QCOMPARE(m_output->text(), output);
}

// Spaces around a typed path are not part of it; the field shows the path
// that was written.
void TestCommands::startTrimsTheTypedPath()
{
    addThroughDialog({QStringLiteral("a.bin")});
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("gen dir")));
    const QString output = m_dir->filePath(QStringLiteral("gen dir/out.c"));
    m_output->setText(QStringLiteral("  ") + output + QStringLiteral(" "));

    QCOMPARE(startAndReadMessage(), QStringLiteral("转换成功。"));
    QVERIFY(QFile::exists(output));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("gen dir/out.h"))));
    QCOMPARE(m_output->text(), output);
}

// What the list shows is what Start converts: an entry put in by its text
// alone, as any code that uses the list does, and one whose text was
// changed after it was added.
void TestCommands::startConvertsTheListedText()
{
    addThroughDialog({QStringLiteral("a.bin")});
    m_list->topLevelItem(0)->setText(0, QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("b.txt"))));
    m_list->addTopLevelItem(new QTreeWidgetItem(QStringList(m_dir->filePath(QStringLiteral("A.bin")))));
    const QString output = m_dir->filePath(QStringLiteral("res.c"));
    m_output->setText(output);

    QCOMPARE(startAndReadMessage(), QStringLiteral("转换成功。"));
    QCOMPARE(readFile(output), QByteArray("const unsigned char _b_txt[] = \n{\n\t0x62,0x2E,0x74,0x78,0x74,0x00\n};\n\n"
                                          "const unsigned char _A_bin[] = \n{\n\t0x41,0x2E,0x62,0x69,0x6E,0x00\n};\n\n"));
}

// A typed name without an extension gets ".c", as Browse gives it: never a
// source named "res" beside "res.h". The field and the settings keep it.
void TestCommands::typedOutputWithoutExtensionIsASource()
{
    addThroughDialog({QStringLiteral("a.bin")});
    m_output->setText(m_dir->filePath(QStringLiteral("res")));
    QString details;
    QCOMPARE(startAndReadMessage(&details), QStringLiteral("转换成功。"));
    const QString source = m_dir->filePath(QStringLiteral("res.c"));
    QVERIFY(QFile::exists(source));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("res.h"))));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("res"))));
    QCOMPARE(m_output->text(), source);
    QVERIFY2(details.contains(QStringLiteral("源文件：") + QDir::toNativeSeparators(source)), qPrintable(details));
    QCOMPARE(QSettings(QStringLiteral("Marovex"), QStringLiteral("Marovex")).value(QStringLiteral("output")).toString(),
             source);
}

void TestCommands::enterStarts_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("on Start") << "btnStart";
    QTest::newRow("in the output field") << "edtOutput";
    QTest::newRow("in the list") << "lstFile";
}

void TestCommands::enterStarts()
{
    QFETCH(QString, focus);
    addThroughDialog({QStringLiteral("a.bin")});
    m_output->setText(m_dir->filePath(QStringLiteral("res.c")));
    auto *widget = m_window->findChild<QWidget *>(focus);
    QVERIFY(widget);
    QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("btnStart"))->isDefault());

    QString text;
    ModalDriver driver;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::keyClick(widget, Qt::Key_Return);
    QTRY_COMPARE(text, QStringLiteral("转换成功。"));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("res.h"))));
}

void TestCommands::startIntoMissingFolderFails()
{
    addThroughDialog({QStringLiteral("a.bin")});
    m_output->setText(m_dir->filePath(QStringLiteral("missing/res.c")));
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QCOMPARE(startAndReadMessage(), QStringLiteral("转换失败。"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(listed(), QStringList{m_dir->filePath(QStringLiteral("a.bin"))});
    QCOMPARE(m_output->text(), m_dir->filePath(QStringLiteral("missing/res.c")));
}

void TestCommands::startTwiceRewritesFiles()
{
    addThroughDialog({QStringLiteral("a.bin")});
    const QString output = m_dir->filePath(QStringLiteral("res.c"));
    m_output->setText(output);

    QCOMPARE(startAndReadMessage(), QStringLiteral("转换成功。"));
    writeFile(m_dir->filePath(QStringLiteral("a.bin")), "Z");
    QCOMPARE(startAndReadMessage(), QStringLiteral("转换成功。"));
    QCOMPARE(readFile(output), QByteArray("const unsigned char _a_bin[] = \n{\n\t0x5A,0x00\n};\n\n"));
    QVERIFY(readFile(m_dir->filePath(QStringLiteral("res.h"))).contains("#define _a_bin_length 1\n"));
}

void TestCommands::failedStartShowsTheReason_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("named");

    // The folder, named, does not exist: nothing is created.
    QTest::newRow("missing output folder") << "a.bin" << "missing/res.c" << "missing\" does not exist";
    QTest::newRow("input deleted after it was added") << "gone.bin" << "res.c" << "gone.bin";
}

void TestCommands::failedStartShowsTheReason()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, named);

    writeFile(m_dir->filePath(QStringLiteral("gone.bin")), "soon gone");
    addThroughDialog({input});
    QFile::remove(m_dir->filePath(QStringLiteral("gone.bin")));
    m_output->setText(m_dir->filePath(output));

    QString reason;
    QCOMPARE(startAndReadMessage(&reason), QStringLiteral("转换失败。"));
    QVERIFY2(reason.contains(named), qPrintable(reason));
}

// Starts a run over a sparse file of a few gigabytes, long enough for the
// progress dialog to come, and hands that dialog to whileRunning.
void TestCommands::startLongRun(const std::function<void(QProgressDialog *)> &whileRunning)
{
    const QString big = m_dir->filePath(QStringLiteral("big.bin"));
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(4) << 30));
    }
    writeFile(m_dir->filePath(QStringLiteral("res.c")), "earlier source");
    writeFile(m_dir->filePath(QStringLiteral("res.h")), "earlier header");
    // Adding the file by drop keeps the dialog driver for the run alone.
    dropPaths(m_list->viewport(), {big});
    QCOMPARE(listed(), QStringList{big});
    m_output->setText(m_dir->filePath(QStringLiteral("res.c")));

    // No modal dialog is expected: a message after a cancelled run would be
    // reported by the driver.
    ModalDriver driver(20000);
    auto *start = m_window->findChild<QPushButton *>(QStringLiteral("btnStart"));
    QTest::mouseClick(start, Qt::LeftButton);
    QProgressDialog *dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = m_window->findChild<QProgressDialog *>()) && dialog->isVisible(), 10000);
    // The files and the bytes so far, in the locale's digits; the dialog
    // offers nothing to minimise or maximise.
    const QStringList label = dialog->labelText().split(QLatin1Char('\n'));
    QCOMPARE(label.value(0), QStringLiteral("正在转换…"));
    QVERIFY2(label.value(1).startsWith(QStringLiteral("0 / 1 个文件，")), qPrintable(label.value(1)));
    QVERIFY2(label.value(1).endsWith(QLocale().formattedDataSize(qint64(4) << 30)), qPrintable(label.value(1)));
    QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(dialog->windowFlags() & Qt::CustomizeWindowHint);
    // What the run took stays as it was until it ends.
    for (const char *name : {"btnStart", "btnAddFile", "btnRemoveFile", "btnBrowse", "edtOutput"})
        QVERIFY2(!m_window->findChild<QWidget *>(QLatin1String(name))->isEnabled(), name);
    QVERIFY(!m_list->findChild<QAction *>(QStringLiteral("actClearList"))->isEnabled());
    whileRunning(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 20000);
    QVERIFY(!m_window->findChild<QProgressDialog *>());
    QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));

    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("res.c"))), QByteArray("earlier source"));
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("res.h"))), QByteArray("earlier header"));
    QStringList left = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{"A.bin", "a.bin", "b.txt", "big.bin", "res.c", "res.h"}));
}

void TestCommands::longRunShowsProgressAndCancels()
{
    // The window's own event loop keeps running during the run.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);

    startLongRun([&](QProgressDialog *dialog) {
        // The format is the run's: it cannot change meanwhile.
        QVERIFY(!m_window->findChild<QComboBox *>(QStringLiteral("cboFormat"))->isEnabled());
        const int ticksBefore = ticks;
        const int width = dialog->width();
        const bool progressed =
            QTest::qWaitFor([&] { return dialog->value() > 0 && ticks >= ticksBefore + 10; });
        // After a second, the time left and the speed; the dialog keeps its
        // width whatever its text.
        const bool estimated = QTest::qWaitFor(
            [&] { return dialog->labelText().section(QLatin1Char('\n'), 2).startsWith(QStringLiteral("剩余约 ")); });
        const QString estimate = dialog->labelText().section(QLatin1Char('\n'), 2);
        const int value = dialog->value();
        const int maximum = dialog->maximum();
        dialog->findChild<QPushButton *>()->click();
        QVERIFY(progressed);
        QVERIFY2(estimated, qPrintable(dialog->labelText()));
        QVERIFY2(estimate.endsWith(QStringLiteral("/s")), qPrintable(estimate));
        QVERIFY(value < maximum);
        QCOMPARE(dialog->width(), width);
        // Until the run has stopped, the dialog says it is stopping.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->labelText(), QStringLiteral("正在取消…"));
        QCOMPARE(dialog->width(), width);
        QVERIFY(!dialog->findChild<QPushButton *>() || !dialog->findChild<QPushButton *>()->isVisible());
    });
    // Cancelled: no message follows, which the driver would have reported.
}

// Ctrl+Q quits from the progress dialog too, which has the keyboard
// during a run.
void TestCommands::closingDuringRunCancelsIt()
{
    startLongRun([&](QProgressDialog *dialog) {
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog, Qt::Key_Q, Qt::ControlModifier);
        // Both go at once, before the run has stopped.
        QVERIFY(!m_window->isVisible());
        QVERIFY(!dialog->isVisible());
    });
    QVERIFY(!m_window->isVisible());
}

void TestCommands::formatChoiceReachesTheOutput_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("firstLine");

    QTest::newRow("array") << "array" << QByteArray("const unsigned char _a_bin[] = ");
    QTest::newRow("string") << "string" << QByteArray("#if defined(__GNUC__)");
    QTest::newRow("incbin") << "incbin" << QByteArray("#if defined(_MSC_VER) && !defined(__GNUC__)");
}

void TestCommands::formatChoiceReachesTheOutput()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, firstLine);

    auto *formats = m_window->findChild<QComboBox *>(QStringLiteral("cboFormat"));
    QVERIFY(formats);
    QCOMPARE(formats->currentText(), QStringLiteral("array"));
    for (int i = 0; i < formats->count(); ++i)
        QVERIFY(!formats->itemData(i, Qt::ToolTipRole).toString().isEmpty());
    formats->setCurrentText(format);
    // The closed box explains the format it shows, to the keyboard too.
    QCOMPARE(formats->toolTip(), formats->currentData(Qt::ToolTipRole).toString());
    QCOMPARE(formats->whatsThis(), formats->toolTip());
    if (format == QLatin1String("incbin"))
        QVERIFY2(formats->toolTip().contains(QStringLiteral("绝对路径")), qPrintable(formats->toolTip()));
    addThroughDialog({QStringLiteral("a.bin")});
    m_output->setText(m_dir->filePath(QStringLiteral("res.c")));
    QCOMPARE(startAndReadMessage(), QStringLiteral("转换成功。"));
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("res.c"))).split('\n').first(), firstLine);
}

// Without a file manager the success box's "open folder" says so, and
// where the folder is; counts are in the locale's digits.
void TestCommands::openingTheFolderCanFail()
{
    QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(QStringLiteral("many")));
    for (int i = 0; i < 1000; ++i)
        writeFile(dir.filePath(QStringLiteral("many/%1.bin").arg(i, 4, 10, QLatin1Char('0'))), "x");
    dropPaths(m_list->viewport(), {dir.filePath(QStringLiteral("many"))});
    QTRY_COMPARE(m_list->topLevelItemCount(), 1000);
    m_output->setText(m_dir->filePath(QStringLiteral("res.c")));

    // The offscreen platform has no way to open a folder.
    QString details;
    QString failure;
    QString where;
    ModalDriver driver;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        details = box->informativeText();
        box->findChild<QPushButton *>(QStringLiteral("btnOpenFolder"))->click();
    });
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        failure = box->text();
        where = box->informativeText();
        QCOMPARE(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("btnStart")), Qt::LeftButton);
    QTRY_COMPARE(driver.pending(), 0);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));
    QVERIFY2(details.startsWith(QStringLiteral("已嵌入 %1 个文件").arg(QLocale().toString(1000))), qPrintable(details));
    QVERIFY2(details.contains(QStringLiteral("1,000")), qPrintable(details));
    QCOMPARE(failure, QStringLiteral("无法打开文件夹。"));
    QCOMPARE(where, QDir::toNativeSeparators(m_dir->path()));
}

// The success box copies the line that includes the header, and the same
// run as a marovexc command, quoted for the shell; it stays open for both,
// and the command gives the same files.
void TestCommands::successCopiesIncludeAndCommand()
{
    QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(QStringLiteral("www/css")));
    writeFile(dir.filePath(QStringLiteral("www/css/site.css")), "body");
    writeFile(dir.filePath(QStringLiteral("www/index.html")), "home");
    writeFile(dir.filePath(QStringLiteral("it's here.txt")), "quote");
    addThroughDialog({QStringLiteral("a.bin")});
    dropPaths(m_list->viewport(), {dir.filePath(QStringLiteral("www")), dir.filePath(QStringLiteral("it's here.txt"))});
    QTRY_COMPARE(m_list->topLevelItemCount(), 4);
    m_window->findChild<QComboBox *>(QStringLiteral("cboFormat"))->setCurrentText(QStringLiteral("string"));
    m_output->setText(dir.filePath(QStringLiteral("res.cpp")));

    QStringList copied;
    ModalDriver driver;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        box->findChild<QPushButton *>(QStringLiteral("btnCopyInclude"))->click();
    });
    // Each button says when it has copied.
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        QCOMPARE(box->text(), QStringLiteral("转换成功。"));
        copied << QGuiApplication::clipboard()->text();
        QCOMPARE(box->findChild<QPushButton *>(QStringLiteral("btnCopyInclude"))->text(), QStringLiteral("✓ 已复制 #include"));
        QCOMPARE(box->findChild<QPushButton *>(QStringLiteral("btnCopyCommand"))->text(), QStringLiteral("复制命令"));
        box->findChild<QPushButton *>(QStringLiteral("btnCopyCommand"))->click();
    });
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        copied << QGuiApplication::clipboard()->text();
        QCOMPARE(box->findChild<QPushButton *>(QStringLiteral("btnCopyInclude"))->text(), QStringLiteral("复制 #include"));
        QCOMPARE(box->findChild<QPushButton *>(QStringLiteral("btnCopyCommand"))->text(), QStringLiteral("✓ 已复制命令"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("btnStart")), Qt::LeftButton);
    QTRY_COMPARE(driver.pending(), 0);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));
    QCOMPARE(copied.size(), 2);
    QCOMPARE(copied.first(), QStringLiteral("#include \"res.h\""));
    const QString command = copied.last();
    QCOMPARE(command, QStringLiteral("marovexc --format string -o %1/res.cpp %1/a.bin %1/www '%1/it'\\''s here.txt'")
                          .arg(m_dir->path()));

    // The shell reads the words back as the run took them.
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' ") + command.mid(9)});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{"--format", "string", "-o", dir.filePath(QStringLiteral("res.cpp")),
                          dir.filePath(QStringLiteral("a.bin")), dir.filePath(QStringLiteral("www")),
                          dir.filePath(QStringLiteral("it's here.txt"))}));
}

// Two files that would have one array name: the message says how to part
// them, and the first of the two is current and selected.
void TestCommands::nameClashShowsTheFirstEntry()
{
    QDir dir(m_dir->path());
    for (const char *folder : {"one", "two"}) {
        QVERIFY(dir.mkpath(QLatin1String(folder)));
        writeFile(dir.filePath(QLatin1String(folder) + QStringLiteral("/x.txt")), folder);
    }
    addThroughDialog({QStringLiteral("a.bin"), QStringLiteral("one/x.txt")});
    addThroughDialog({QStringLiteral("b.txt"), QStringLiteral("two/x.txt")});
    m_output->setText(m_dir->filePath(QStringLiteral("res.c")));
    QString reason;
    QCOMPARE(startAndReadMessage(&reason), QStringLiteral("转换失败。"));
    QVERIFY2(reason.contains(QStringLiteral("_x_txt")), qPrintable(reason));
    QVERIFY2(reason.endsWith(QStringLiteral("请重命名其中一个文件，或从列表中移除其中一项。")), qPrintable(reason));
    QCOMPARE(m_list->currentItem(), m_list->topLevelItem(1));
    QCOMPARE(m_list->selectedItems(), QList<QTreeWidgetItem *>{m_list->topLevelItem(1)});
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("res.c"))));
}

// A file gone since it was added fails the run, and its entry is shown,
// as a clash's is.
void TestCommands::vanishedFileShowsItsEntry()
{
    addThroughDialog({QStringLiteral("a.bin"), QStringLiteral("b.txt"), QStringLiteral("A.bin")});
    QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("b.txt"))));
    m_output->setText(m_dir->filePath(QStringLiteral("res.c")));
    QString reason;
    QCOMPARE(startAndReadMessage(&reason), QStringLiteral("转换失败。"));
    QVERIFY2(reason.contains(QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("b.txt")))), qPrintable(reason));
    QCOMPARE(m_list->currentItem(), m_list->topLevelItem(1));
    QCOMPARE(m_list->selectedItems(), QList<QTreeWidgetItem *>{m_list->topLevelItem(1)});
}

// The success box names both files in full and the format, and opens the
// folder that holds them.
void TestCommands::successNamesWhatWasWritten()
{
    writeFile(m_dir->filePath(QStringLiteral("b.txt")), QByteArray(2000, 'b'));
    addThroughDialog({QStringLiteral("a.bin"), QStringLiteral("b.txt")});
    m_window->findChild<QComboBox *>(QStringLiteral("cboFormat"))->setCurrentText(QStringLiteral("string"));
    m_output->setText(m_dir->filePath(QStringLiteral("res.cpp")));

    UrlCatcher opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    QString details;
    ModalDriver driver;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        QCOMPARE(box->text(), QStringLiteral("转换成功。"));
        details = box->informativeText();
        auto *openFolder = box->findChild<QPushButton *>(QStringLiteral("btnOpenFolder"));
        QVERIFY(openFolder);
        openFolder->click();
    });
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("btnStart")), Qt::LeftButton);
    QTRY_VERIFY(!opened.url.isEmpty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));

    const QStringList lines = details.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.at(0).contains(QStringLiteral("2 个文件")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(0).contains(QLocale().formattedDataSize(2005)), qPrintable(lines.at(0)));
    QCOMPARE(lines.at(1), QStringLiteral("源文件：") + QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("res.cpp"))));
    QCOMPARE(lines.at(2), QStringLiteral("头文件：") + QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("res.h"))));
    QCOMPARE(lines.at(3), QStringLiteral("格式：string"));
    QCOMPARE(opened.url, QUrl::fromLocalFile(m_dir->path()));
}

// The output, the format, the last folder and the window's geometry come
// back at the next start; the list does not.
void TestCommands::settingsSurviveARestart()
{
    addThroughDialog({QStringLiteral("a.bin")});
    const QString output = m_dir->filePath(QStringLiteral("res.c"));
    m_output->setText(output);
    m_window->findChild<QComboBox *>(QStringLiteral("cboFormat"))->setCurrentText(QStringLiteral("incbin"));
    m_window->resize(520, 380);
    const QSize size = m_window->size();
    m_window->close();
    delete m_window;

    m_window = new Marovex;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_list = m_window->findChild<QTreeWidget *>(QStringLiteral("lstFile"));
    m_output = m_window->findChild<QLineEdit *>(QStringLiteral("edtOutput"));
    QCOMPARE(m_output->text(), output);
    QCOMPARE(m_window->findChild<QComboBox *>(QStringLiteral("cboFormat"))->currentText(), QStringLiteral("incbin"));
    QCOMPARE(m_window->size(), size);
    QVERIFY(listed().isEmpty());

    ModalDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        QCOMPARE(QDir(dialog->directory()).absolutePath(), QDir(m_dir->path()).absolutePath());
        dialog->reject();
    });
    click("btnAddFile", driver);
}

// Windows opened from the same settings while another is open go beside
// it, not exactly on top of it; once one has closed, the next window takes
// its place.
void TestCommands::secondWindowOpensBesideTheFirst()
{
    // Well inside the offscreen screen (800 x 600), which keeps windows in it.
    m_window->resize(m_window->minimumSizeHint());
    m_window->move(20, 30);
    m_window->close();
    delete m_window;
    m_window = nullptr;

    Marovex first;
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    auto second = std::make_unique<Marovex>();
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(second.get()));
    const QPoint offset = second->pos() - first.pos();
    QVERIFY2(offset.x() > 0 && offset.x() == offset.y(), qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
    Marovex third;
    third.show();
    QVERIFY(QTest::qWaitForWindowExposed(&third));
    QCOMPARE(third.pos() - second->pos(), offset);

    second.reset();
    Marovex fourth;
    fourth.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fourth));
    QCOMPARE(fourth.pos(), first.pos() + offset);
    m_window = new Marovex;
}

void TestCommands::nonsenseSettingsAreIgnored()
{
    delete m_window;
    {
        QSettings settings(QStringLiteral("Marovex"), QStringLiteral("Marovex"));
        settings.setValue(QStringLiteral("output"), QStringList{"two", "values"});
        settings.setValue(QStringLiteral("format"), QStringLiteral("cobol"));
        settings.setValue(QStringLiteral("lastFolder"), m_dir->filePath(QStringLiteral("gone")));
        settings.setValue(QStringLiteral("geometry"), QByteArray("\x01\xd9\xd0\xcb-1x-1"));
    }
    m_window = new Marovex;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_list = m_window->findChild<QTreeWidget *>(QStringLiteral("lstFile"));
    m_output = m_window->findChild<QLineEdit *>(QStringLiteral("edtOutput"));
    QVERIFY(m_output->text().isEmpty());
    QCOMPARE(m_window->findChild<QComboBox *>(QStringLiteral("cboFormat"))->currentText(), QStringLiteral("array"));
    QCOMPARE(m_window->size(), QSize(600, 400));
}

// Another run holds the folder's lock, so this one has converted everything
// and waits; it shows its progress dialog meanwhile.
QPushButton *TestCommands::startBehindHeldLock(FolderLock *lock)
{
    writeFile(m_dir->filePath(QStringLiteral("res.c")), "earlier source");
    writeFile(m_dir->filePath(QStringLiteral("res.h")), "earlier header");
    m_list->findChild<InputList *>()->addFiles({m_dir->filePath(QStringLiteral("a.bin"))});
    m_output->setText(m_dir->filePath(QStringLiteral("res.c")));
    if (lock->lock(enginePath(m_dir->path()), 0) != FolderLock::Locked)
        return nullptr;
    auto *start = m_window->findChild<QPushButton *>(QStringLiteral("btnStart"));
    QTest::mouseClick(start, Qt::LeftButton);
    return start;
}

// Cancel still works once every byte is written: while the run waits for
// the lock, nothing has been replaced.
void TestCommands::cancelWhileAnotherRunHoldsTheLock()
{
    FolderLock lock;
    ModalDriver driver(20000);
    QPushButton *start = startBehindHeldLock(&lock);
    QVERIFY(start);
    QProgressDialog *dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = m_window->findChild<QProgressDialog *>()) && dialog->isVisible(), 10000);
    auto *cancel = dialog->findChild<QPushButton *>();
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 5000);
    lock.unlock();

    // Cancelled: no message, which the driver would report, and no file
    // replaced, also once the lock is free.
    QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("res.c"))), QByteArray("earlier source"));
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("res.h"))), QByteArray("earlier header"));
}

// Closing does not block the window until the lock is free, and the run it
// cancels replaces nothing.
void TestCommands::closingWhileAnotherRunHoldsTheLock()
{
    FolderLock lock;
    QPushButton *start = startBehindHeldLock(&lock);
    QVERIFY(start);
    // The dialog shows after half a second, long after the run began to wait.
    QProgressDialog *dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = m_window->findChild<QProgressDialog *>()) && dialog->isVisible(), 10000);
    QElapsedTimer closing;
    closing.start();
    m_window->close();
    QVERIFY2(closing.elapsed() < 5000, qPrintable(QString::number(closing.elapsed())));
    QVERIFY(!m_window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 5000);
    lock.unlock();
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("res.c"))), QByteArray("earlier source"));
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("res.h"))), QByteArray("earlier header"));
}

// A run that finds another writing to its folder says that it waits, and
// its result says that it waited, so two windows on one output are no
// surprise.
void TestCommands::waitingForAnotherRunIsSaid()
{
    FolderLock lock;
    QString details;
    {
        ModalDriver driver(20000);
        driver.expect<QMessageBox>([&](QMessageBox *box) {
            QCOMPARE(box->text(), QStringLiteral("转换成功。"));
            details = box->informativeText();
            box->accept();
        });
        QPushButton *start = startBehindHeldLock(&lock);
        QVERIFY(start);
        QProgressDialog *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = m_window->findChild<QProgressDialog *>()) && dialog->isVisible()
                                     && dialog->labelText() == QStringLiteral("正在等待另一个写入该文件夹的转换…"),
                                 10000);
        lock.unlock();
        QTRY_VERIFY_WITH_TIMEOUT(driver.pending() == 0 && !QApplication::activeModalWidget() && start->isEnabled(),
                                 10000);
        QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(QLatin1String("; "))));
    }
    QVERIFY2(details.endsWith(QStringLiteral("\n另一个转换当时正在写入该文件夹；本次转换等它写完后才写入。")), qPrintable(details));
    QVERIFY(readFile(m_dir->filePath(QStringLiteral("res.c"))).contains("_a_bin"));

    // The next run, which waits for nobody, does not say so.
    QCOMPARE(startAndReadMessage(&details), QStringLiteral("转换成功。"));
    QVERIFY2(!details.contains(QStringLiteral("另一个转换")), qPrintable(details));
}

// The failure box speaks one language: the engine's reasons come in
// English until the window's translations are installed, then in Chinese,
// in a box wide enough for a path.
void TestCommands::failureReasonSpeaksTheWindowsLanguage()
{
    addThroughDialog({QStringLiteral("a.bin")});
    m_output->setText(m_dir->filePath(QStringLiteral("missing/res.c")));
    QString reason;
    QCOMPARE(startAndReadMessage(&reason), QStringLiteral("转换失败。"));
    QVERIFY2(reason.startsWith(QLatin1String("Cannot write ")), qPrintable(reason));

    prepareApplication(*qApp);
    int width = 0;
    int wanted = 0;
    ModalDriver driver;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        reason = box->informativeText();
        width = box->width();
        wanted = box->fontMetrics().averageCharWidth() * 50;
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("btnStart")), Qt::LeftButton);
    QTRY_VERIFY(!reason.startsWith(QLatin1String("Cannot")));
    QVERIFY2(reason.startsWith(QStringLiteral("无法写入 \"")), qPrintable(reason));
    QVERIFY2(width >= wanted, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(wanted)));
}

int main(int argc, char *argv[])
{
    // Qt's own dialogs on every platform, so the test can fill them in.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    TestCommands test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commands.moc"


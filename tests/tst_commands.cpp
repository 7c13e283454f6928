#include "Marovex.h"
#include "ModalDriver.h"
#include "TestFiles.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Types into the dialog's file name field and presses Enter.
void typeFileName(QFileDialog *dialog, const QString &text)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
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

    void removeDeletesSelectedEntry();
    void removeWithoutSelectionDoesNothing();

    void browsePutsChosenPathInField();
    void browseCancelledKeepsField();

    void startChecksInOrder_data();
    void startChecksInOrder();
    void startConvertsListToFiles();
    void startTakesTypedPathAsTyped();
    void startIntoMissingFolderFails();
    void startTwiceRewritesFiles();

private:
    // Clicks a button and answers the dialogs it opens.
    void click(const char *button, ModalDriver &driver);
    void addThroughDialog(const QStringList &names);
    QString startAndReadMessage();
    QStringList listed() const;

    QTemporaryDir *m_dir = nullptr;
    Marovex *m_window = nullptr;
    QTreeWidget *m_list = nullptr;
    QLineEdit *m_output = nullptr;
};

void TestCommands::initTestCase()
{
    QCOMPARE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs), true);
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
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("*.*(*.*)")});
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

QString TestCommands::startAndReadMessage()
{
    QString text;
    ModalDriver driver;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        QCOMPARE(box->windowTitle(), QString());
        QCOMPARE(box->parentWidget(), m_window);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        box->button(QMessageBox::Ok)->click();
    });
    click("btnStart", driver);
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

void TestCommands::removeDeletesSelectedEntry()
{
    addThroughDialog({QStringLiteral("a.bin"), QStringLiteral("b.txt"), QStringLiteral("A.bin")});
    m_list->topLevelItem(1)->setSelected(true);

    ModalDriver driver;
    click("btnRemoveFile", driver);
    QCOMPARE(listed(), (QStringList{m_dir->filePath(QStringLiteral("a.bin")),
                                    m_dir->filePath(QStringLiteral("A.bin"))}));
}

void TestCommands::removeWithoutSelectionDoesNothing()
{
    addThroughDialog({QStringLiteral("a.bin"), QStringLiteral("b.txt")});
    m_list->clearSelection();

    ModalDriver driver;
    click("btnRemoveFile", driver);
    QCOMPARE(driver.dialogsSeen(), 0);
    QCOMPARE(listed().size(), 2);
}

void TestCommands::browsePutsChosenPathInField()
{
    const QString chosen = m_dir->filePath(QStringLiteral("gen.cpp"));
    ModalDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("保存Char"));
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("C/C++(*.c *.cpp *.cxx)")});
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

void TestCommands::startChecksInOrder_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing at all") << false << "" << QStringLiteral("请先添加一些文件。");
    QTest::newRow("no files") << false << "res.c" << QStringLiteral("请先添加一些文件。");
    QTest::newRow("no output") << true << "" << QStringLiteral("请先设置输出文件路径。");
    QTest::newRow("spaces are a path") << true << "   " << QStringLiteral("转换成功。");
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

    QCOMPARE(shown, message);
    if (message != QStringLiteral("转换成功。"))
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

void TestCommands::startTakesTypedPathAsTyped()
{
    addThroughDialog({QStringLiteral("a.bin")});
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("gen dir")));
    const QString savedCurrent = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    m_output->setText(QStringLiteral("gen dir/out.c"));
    const QString shown = startAndReadMessage();
    QDir::setCurrent(savedCurrent);

    QCOMPARE(shown, QStringLiteral("转换成功。"));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("gen dir/out.c"))));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("gen dir/out.h"))));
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

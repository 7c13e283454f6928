#include "Converter.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run marovexc(const QString &dir, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral(MAROVEXC), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void writesWhatTheEngineWrites();
    void failures_data();
    void failures();
    void depfile();
    void helpAndVersion();

private:
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestCli::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    writeFile(m_dir->filePath(QStringLiteral("logo.png")), QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
    writeFile(m_dir->filePath(QStringLiteral("my notes.txt")), QByteArray(45, 'n'));
    writeFile(m_dir->filePath(QStringLiteral("earlier.c")), "earlier");
}

void TestCli::writesWhatTheEngineWrites()
{
    QDir dir(m_dir->path());
    dir.mkdir(QStringLiteral("cli"));
    dir.mkdir(QStringLiteral("engine"));
    const QStringList inputs = {dir.filePath(QStringLiteral("my notes.txt")),
                                dir.filePath(QStringLiteral("logo.png"))};

    // A repeated path is skipped, as the window's Add skips it.
    const Run run = marovexc(m_dir->path(), {"-o", "cli/res.cpp", inputs.at(0), inputs.at(1), inputs.at(0)});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.isEmpty());

    QVERIFY(convertFiles(inputs, dir.filePath(QStringLiteral("engine/res.cpp"))));
    for (const char *name : {"res.cpp", "res.h"}) {
        const QByteArray fromCli = readFile(dir.filePath(QStringLiteral("cli/") + QLatin1String(name)));
        QVERIFY(fromCli.contains("_my_notes_txt[]"));
        QCOMPARE(fromCli, readFile(dir.filePath(QStringLiteral("engine/") + QLatin1String(name))));
    }
}

void TestCli::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing input") << QStringList{"-o", "earlier.c", "logo.png", "gone.bin"} << 1
                                   << "marovexc: Cannot open \"gone.bin\": No such file or directory\n";
    QTest::newRow("missing output folder") << QStringList{"-o", "nowhere/res.c", "logo.png"} << 1
                                           << "marovexc: Cannot write \"nowhere/res.h\":";
    QTest::newRow("output folder is a file") << QStringList{"-o", "logo.png/res.c", "my notes.txt"} << 1
                                             << "marovexc: Cannot write \"logo.png/res.h\":";
    QTest::newRow("input is the output") << QStringList{"-o", "earlier.c", "earlier.c"} << 1
                                         << "marovexc: Cannot convert \"earlier.c\": it is one of the files being written\n";
    QTest::newRow("no inputs") << QStringList{"-o", "earlier.c"} << 2 << "marovexc: no input files given\n";
    QTest::newRow("no output") << QStringList{"logo.png"} << 2 << "marovexc: no output file given";
    QTest::newRow("output without value") << QStringList{"logo.png", "-o"} << 2 << "marovexc: Missing value after '-o'.\n";
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "-o", "x.c", "logo.png"} << 2
                                    << "marovexc: Unknown option 'frobnicate'.\n";
}

void TestCli::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const Run run = marovexc(m_dir->path(), arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("earlier.c"))), QByteArray("earlier"));
}

void TestCli::depfile()
{
    const Run run = marovexc(m_dir->path(), {"-o", "res.c", "--depfile", "res.d", "my notes.txt", "logo.png"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("res.d"))),
             QByteArray("res.c: \\\n  my\\ notes.txt \\\n  logo.png\n"));

    // Nothing at all is written when the conversion fails.
    const Run failed = marovexc(m_dir->path(), {"-o", "other.c", "--depfile", "other.d", "gone.bin"});
    QCOMPARE(failed.exitCode, 1);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("other.d"))));
}

void TestCli::helpAndVersion()
{
    const Run help = marovexc(m_dir->path(), {"--help"});
    QCOMPARE(help.exitCode, 0);
    for (const char *documented : {"-o, --output", "--depfile", "_length", "zero byte", ".h"})
        QVERIFY2(help.out.contains(QLatin1String(documented)), documented);

    const Run version = marovexc(m_dir->path(), {"--version"});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.out.startsWith(QLatin1String("marovexc 0.")));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

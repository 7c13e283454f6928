#include "EngineCalls.h"
#include "output/Depfile.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace marovex;

namespace {

// Runs a program in dir and returns its exit code, or -1 when it did not run.
int run(const QString &dir, const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = process.readAll();
    return process.exitCode();
}

void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadWrite), qPrintable(path));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

// Dependency files are read back exactly by GNU make and by Ninja: the
// target is up to date until the odd-named input changes, and nothing else
// makes it out of date. Paths neither can represent are refused.
class TestDepfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void readBackByMakeAndNinja_data();
    void readBackByMakeAndNinja();
    void unrepresentablePathsAreRefused_data();
    void unrepresentablePathsAreRefused();

private:
    QString m_make;
    QString m_ninja;
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestDepfile::initTestCase()
{
    m_make = QStandardPaths::findExecutable(QStringLiteral("make"));
    m_ninja = QStandardPaths::findExecutable(QStringLiteral("ninja"));
}

void TestDepfile::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestDepfile::readBackByMakeAndNinja_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("plain") << "plain" << QByteArray("plain/in.bin");
    QTest::newRow("colon") << "co:lon" << QByteArray("co\\:lon/in.bin");
    QTest::newRow("space") << "sp ace" << QByteArray("sp\\ ace/in.bin");
    QTest::newRow("backslash before space") << "back\\ sp" << QByteArray("back\\\\\\ sp/in.bin");
    QTest::newRow("backslash") << "back\\slash" << QByteArray("back\\slash/in.bin");
    QTest::newRow("hash") << "ha#sh" << QByteArray("ha\\#sh/in.bin");
    QTest::newRow("dollar") << "dol$lar" << QByteArray("dol$$lar/in.bin");
    QTest::newRow("percent") << "per%cent" << QByteArray("per%cent/in.bin");
    QTest::newRow("other plain punctuation") << "a+b,c@d!e{f}g~h" << QByteArray("a+b,c@d!e{f}g~h/in.bin");
    QTest::newRow("non-ascii") << "图标 é" << QByteArray("图标\\ é/in.bin");
}

void TestDepfile::readBackByMakeAndNinja()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, written);

    const QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(folder));
    const QString input = folder + QStringLiteral("/in.bin");
    writeFile(dir.filePath(input), "odd");
    writeFile(dir.filePath(QStringLiteral("other.bin")), "other");

    // Relative paths, as a build tool passes them, from the build folder.
    const QString savedCurrent = QDir::currentPath();
    QDir::setCurrent(dir.path());
    TestOptions options;
    options.depfilePath = QStringLiteral("res.d");
    QString error;
    const bool converted = bool(convertPaths({input, QStringLiteral("other.bin")}, QStringLiteral("res.c"), options, &error));
    QDir::setCurrent(savedCurrent);
    QVERIFY2(converted, qPrintable(error));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("res.d"))),
             "res.c: \\\n  " + written + " \\\n  other.bin\n");

    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    const QDateTime older = old.addSecs(-60);
    const QDateTime newer = old.addSecs(60);

    if (m_make.isEmpty()) {
        qWarning("make is not installed; only Ninja reads the dependency file");
    } else {
        writeFile(dir.filePath(QStringLiteral("Makefile")), "res.c:\n\ttouch res.c\ninclude res.d\n");
        setModified(dir.filePath(input), older);
        setModified(dir.filePath(QStringLiteral("other.bin")), older);
        setModified(dir.filePath(QStringLiteral("res.c")), old);
        QByteArray said;
        QCOMPARE(run(dir.path(), m_make, {"-q", "res.c"}, &said), 0);
        setModified(dir.filePath(QStringLiteral("Makefile")), newer);
        QCOMPARE(run(dir.path(), m_make, {"-q", "res.c"}, &said), 0);
        setModified(dir.filePath(input), newer);
        QVERIFY2(run(dir.path(), m_make, {"-q", "res.c"}, &said) == 1, said.constData());
    }

    if (m_ninja.isEmpty())
        QSKIP("ninja is not installed");
    // Ninja reads the depfile after the command that writes it has run.
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("res.d")), dir.filePath(QStringLiteral("written.d"))));
    writeFile(dir.filePath(QStringLiteral("build.ninja")),
              "rule embed\n  command = cp written.d res.d && touch res.c\n  depfile = res.d\n  deps = gcc\n"
              "build res.c: embed\n");
    QByteArray said;
    QCOMPARE(run(dir.path(), m_ninja, {}, &said), 0);
    QCOMPARE(run(dir.path(), m_ninja, {"-t", "deps", "res.c"}, &said), 0);
    const QList<QByteArray> lines = said.trimmed().split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(1).trimmed(), input.toUtf8());
    QCOMPARE(lines.at(2).trimmed(), QByteArray("other.bin"));
    QCOMPARE(run(dir.path(), m_ninja, {"-n"}, &said), 0);
    QVERIFY2(said.contains("no work to do"), said.constData());
    setModified(dir.filePath(input), QDateTime::currentDateTime().addSecs(60));
    QCOMPARE(run(dir.path(), m_ninja, {"-n"}, &said), 0);
    QVERIFY2(!said.contains("no work to do"), said.constData());
}

void TestDepfile::unrepresentablePathsAreRefused_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("problem");

    QTest::newRow("semicolon") << "res.c" << "semi;/in.bin" << "it holds ';'";
    QTest::newRow("pipe") << "res.c" << "pipe|/in.bin" << "it holds '|'";
    QTest::newRow("tab") << "res.c" << "tab\t/in.bin" << "it holds the control character U+0009";
    QTest::newRow("newline") << "res.c" << "new\nline/in.bin" << "it holds the control character U+000A";
    QTest::newRow("parenthesis, an archive to make") << "res.c" << "lib(1).a" << "it holds '('";
    QTest::newRow("equals, a variable to make") << "res.c" << "a=b" << "it holds '='";
    QTest::newRow("bracket, a wildcard to make") << "res.c" << "a[1].bin" << "it holds '['";
    QTest::newRow("star") << "res.c" << "a*b" << "it holds '*'";
    QTest::newRow("quote") << "res.c" << "it's.bin" << "it holds '''";
    QTest::newRow("ampersand") << "res.c" << "a&b" << "it holds '&'";
    QTest::newRow("leading tilde") << "res.c" << "~user/in.bin" << "it starts with '~'";
    QTest::newRow("trailing backslash") << "res.c" << "in\\" << "it ends in '\\'";
    QTest::newRow("backslash before hash") << "res.c" << "a\\#b" << "it holds '\\#'";
    QTest::newRow("backslash before colon") << "res.c" << "a\\:b" << "it holds '\\:'";
    QTest::newRow("trailing colon") << "res.c" << "in:" << "it ends in ':'";
    QTest::newRow("percent in the target") << "res%1.c" << "in.bin" << "'%' would make it a pattern";
    QTest::newRow("target with a semicolon") << "re;s.c" << "in.bin" << "it holds ';'";
}

void TestDepfile::unrepresentablePathsAreRefused()
{
    QFETCH(QString, target);
    QFETCH(QString, input);
    QFETCH(QString, problem);

    const QString named = input == QLatin1String("in.bin") ? target : input;
    QCOMPARE(QString::fromStdString(depfileRefusal(enginePath(target), {"plain.bin", enginePath(input)}).text()),
             QStringLiteral("Cannot list \"%1\" in the dependency file: %2, which Make and Ninja cannot both "
                            "read back")
                 .arg(QString(named).replace(QLatin1Char('\t'), QLatin1String("\\x09"))
                          .replace(QLatin1Char('\n'), QLatin1String("\\x0A")),
                      problem));
}

QTEST_GUILESS_MAIN(TestDepfile)
#include "tst_depfile.moc"


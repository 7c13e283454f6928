#include "EngineCalls.h"
#include "InputFiles.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace marovex;

// Folders given as inputs turn into the files under them, named by their
// relative paths, in byte-wise order, each file once.
class TestInputFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void walk_data();
    void walk();
    void unreadableFolderFails();

private:
    QTemporaryDir m_dir;
};

// www/
//   a.txt  a/b.txt  B.txt  .hidden  .git/config  empty/
//   css/site.css  js/site.css  js/.cache/x
//   shared -> ../shared   (a symlinked folder outside)
//   loop/back -> ..       (a loop)
//   again -> css          (a second way into css)
//   link.txt -> a.txt     (a second way to a file)
//   dangling -> nowhere
// shared/font.ttf
// .dotfile
void TestInputFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir root(m_dir.path());
    for (const char *folder : {"www/a", "www/.git", "www/empty", "www/css", "www/js/.cache", "www/loop", "shared"})
        QVERIFY(root.mkpath(QLatin1String(folder)));
    for (const char *file : {"www/a.txt", "www/a/b.txt", "www/B.txt", "www/.hidden", "www/.git/config",
                             "www/css/site.css", "www/js/site.css", "www/js/.cache/x", "shared/font.ttf",
                             ".dotfile"}) {
        writeFile(root.filePath(QLatin1String(file)), file);
    }
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(QStringLiteral("../shared"), root.filePath(QStringLiteral("www/shared"))));
    QVERIFY(QFile::link(QStringLiteral(".."), root.filePath(QStringLiteral("www/loop/back"))));
    QVERIFY(QFile::link(QStringLiteral("css"), root.filePath(QStringLiteral("www/again"))));
    QVERIFY(QFile::link(QStringLiteral("a.txt"), root.filePath(QStringLiteral("www/link.txt"))));
    QVERIFY(QFile::link(QStringLiteral("nowhere"), root.filePath(QStringLiteral("www/dangling"))));
#endif
}

void TestInputFiles::walk_data()
{
    QTest::addColumn<QStringList>("inputs");
    // "path = name" for each file found, in order
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("folders");

#ifdef Q_OS_UNIX
    // "again" reaches css first, in byte-wise order, so css is not walked
    // again; the file behind link.txt is found twice and the conversion
    // keeps it once.
    QTest::newRow("tree") << QStringList{"www"}
                          << QStringList{"www/B.txt = B.txt",
                                         "www/a.txt = a.txt",
                                         "www/a/b.txt = a/b.txt",
                                         "www/again/site.css = again/site.css",
                                         "www/js/site.css = js/site.css",
                                         "www/link.txt = link.txt",
                                         "www/shared/font.ttf = shared/font.ttf"}
                          << QStringList{"www", "www/a", "www/again", "www/empty", "www/js", "www/loop",
                                         "www/shared"};
#endif
    QTest::newRow("subfolder, trailing slash") << QStringList{"www/css/"}
                                               << QStringList{"www/css/site.css = site.css"}
                                               << QStringList{"www/css"};
    QTest::newRow("empty folder") << QStringList{"www/empty"} << QStringList() << QStringList{"www/empty"};
    QTest::newRow("files named directly keep their names, dots too")
        << QStringList{".dotfile", "www/.hidden", "www/css/site.css", "missing.bin"}
        << QStringList{".dotfile = .dotfile", "www/.hidden = .hidden", "www/css/site.css = site.css",
                       "missing.bin = missing.bin"}
        << QStringList();
    QTest::newRow("a folder named directly is walked, dot or not")
        << QStringList{"www/.git", "www/js", "shared"}
        << QStringList{"www/.git/config = config", "www/js/site.css = site.css", "shared/font.ttf = font.ttf"}
        << QStringList{"www/.git", "www/js", "shared"};
}

void TestInputFiles::walk()
{
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, folders);

    const QString root = m_dir.path() + QLatin1Char('/');
    QStringList absolute;
    for (const QString &input : inputs)
        absolute << root + input;
    std::vector<std::string> given;
    for (const QString &input : std::as_const(absolute))
        given.push_back(enginePath(input));
    std::vector<InputFile> files;
    std::vector<WalkedFolder> folderTimes;
    Error error;
    QVERIFY2(findInputFiles(given, &files, &folderTimes, &error), error.text().c_str());

    QStringList found;
    for (const InputFile &file : files)
        found << qtPath(file.path).mid(root.size()) + QLatin1String(" = ") + qtPath(file.name);
    QCOMPARE(found, expected);
    QStringList walked;
    for (const WalkedFolder &folder : folderTimes)
        walked << qtPath(folder.path).mid(root.size());
    QCOMPARE(walked, folders);
}

void TestInputFiles::unreadableFolderFails()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString locked = dir.filePath(QStringLiteral("in/locked"));
    QVERIFY(QDir().mkpath(locked));
    writeFile(locked + QStringLiteral("/f.bin"), "f");
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    if (QFileInfo(locked).isReadable()) {
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QSKIP("permissions do not apply to this user (root)");
    }
    std::vector<InputFile> files;
    Error error;
    const bool found = findInputFiles({enginePath(dir.filePath(QStringLiteral("in")))}, &files, nullptr, &error);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!found);
    QVERIFY2(errorText(error).contains(QLatin1String("locked")), error.text().c_str());
#else
    QSKIP("POSIX permissions");
#endif
}

QTEST_GUILESS_MAIN(TestInputFiles)
#include "tst_inputfiles.moc"


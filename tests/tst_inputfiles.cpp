/*
 * Runs findInputFiles() over a small folder tree and checks glob matching and media types against
 * tables. The tree is created once and shared by the walk rows, so no test may change it. Each
 * walk row gives inputs and filters, and walk() compares both the files with their names and the
 * folders visited, order included. The test of an unreadable folder works in a temporary tree of
 * its own, because it alters permissions.
 */
#include "EngineCalls.h"
#include "InputFiles.h"
#include "inputs/MediaType.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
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
    void globs_data();
    void globs();
    void mediaTypes_data();
    void mediaTypes();

private:
    // Deletes the whole tree when the test object is destroyed.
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
    // mkpath() creates missing parents as well, so www and www/js need no entry. The folders have
    // to exist before the files are written into them.
    for (const char *folder : {"www/a", "www/.git", "www/empty", "www/css", "www/js/.cache", "www/loop", "shared"})
        QVERIFY(root.mkpath(QLatin1String(folder)));
    for (const char *file : {"www/a.txt", "www/a/b.txt", "www/B.txt", "www/.hidden", "www/.git/config",
                             "www/css/site.css", "www/js/site.css", "www/js/.cache/x", "shared/font.ttf",
                             ".dotfile"}) {
        writeFile(root.filePath(QLatin1String(file)), file);
    }
#ifdef Q_OS_UNIX
    // A relative link target is resolved from the folder holding the link, not from the working
    // directory: "../shared" inside www means the shared folder beside www, and ".." inside
    // www/loop means www itself, which closes the loop.
    QVERIFY(QFile::link(QStringLiteral("../shared"), root.filePath(QStringLiteral("www/shared"))));
    QVERIFY(QFile::link(QStringLiteral(".."), root.filePath(QStringLiteral("www/loop/back"))));
    QVERIFY(QFile::link(QStringLiteral("css"), root.filePath(QStringLiteral("www/again"))));
    QVERIFY(QFile::link(QStringLiteral("a.txt"), root.filePath(QStringLiteral("www/link.txt"))));
    // Creating a symbolic link does not need its target to exist, which is how the dangling one is
    // made.
    QVERIFY(QFile::link(QStringLiteral("nowhere"), root.filePath(QStringLiteral("www/dangling"))));
#endif
}

void TestInputFiles::walk_data()
{
    QTest::addColumn<QStringList>("inputs");
    // "path = name" for each file found, in order
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("folders");
    // "+glob" to include, "-glob" to exclude, "hidden"
    QTest::addColumn<QStringList>("choice");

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
                                         "www/shared"} << QStringList();
    // "again" is left out unlisted, so css is walked under its own name.
    QTest::newRow("include and exclude")
        << QStringList{"www"} << QStringList{"www/css/site.css = css/site.css", "www/js/site.css = js/site.css"}
        << QStringList{"www", "www/a", "www/css", "www/empty", "www/js", "www/loop", "www/shared"}
        << QStringList{"+*.css", "+*.ttf", "-again/**", "-shared/*"};
    // A glob ending in "/" leaves its folders out unlisted, at any depth.
    QTest::newRow("folders by trailing slash")
        << QStringList{"www"}
        << QStringList{"www/B.txt = B.txt", "www/a.txt = a.txt", "www/a/b.txt = a/b.txt",
                       "www/css/site.css = css/site.css", "www/js/site.css = js/site.css", "www/link.txt = link.txt"}
        << QStringList{"www", "www/a", "www/css", "www/empty", "www/js"}
        << QStringList{"-again/", "-shared/", "-loop/"};
    QTest::newRow("a glob with a folder is matched from the top")
        << QStringList{"www"} << QStringList{"www/a/b.txt = a/b.txt"}
        << QStringList{"www", "www/a", "www/css", "www/empty", "www/js", "www/shared"}
        << QStringList{"+a/*.txt", "-again/**", "-loop/**"};
#endif
    // Names are relative to the folder given as input, so with www/js as input the file is named
    // .cache/x and not js/.cache/x.
    QTest::newRow("hidden on request") << QStringList{"www/js"}
                                       << QStringList{"www/js/.cache/x = .cache/x", "www/js/site.css = site.css"}
                                       << QStringList{"www/js", "www/js/.cache"} << QStringList{"hidden"};
    // Both filters speak against .dotfile, and it is still taken. They do apply to what is found
    // under www/css, where site.css fails "*.png", yet the folder itself is still listed as
    // visited.
    QTest::newRow("files named directly are always taken")
        << QStringList{".dotfile", "www/css"} << QStringList{".dotfile = .dotfile"} << QStringList{"www/css"}
        << QStringList{"+*.png", "-.dotfile"};
    // The slash typed after the folder must not reach the results, neither doubled in the file's
    // path nor left at the end of the folder's.
    QTest::newRow("subfolder, trailing slash") << QStringList{"www/css/"}
                                               << QStringList{"www/css/site.css = site.css"}
                                               << QStringList{"www/css"} << QStringList();
    // Finding nothing is a success: walk() requires findInputFiles() to return true for this row
    // too.
    QTest::newRow("empty folder") << QStringList{"www/empty"} << QStringList() << QStringList{"www/empty"} << QStringList();
    QTest::newRow("files named directly keep their names, dots too")
        << QStringList{".dotfile", "www/.hidden", "www/css/site.css", "missing.bin"}
        << QStringList{".dotfile = .dotfile", "www/.hidden = .hidden", "www/css/site.css = site.css",
                       "missing.bin = missing.bin"}
        << QStringList() << QStringList();
    QTest::newRow("a folder named directly is walked, dot or not")
        << QStringList{"www/.git", "www/js", "shared"}
        << QStringList{"www/.git/config = config", "www/js/site.css = site.css", "shared/font.ttf = font.ttf"}
        << QStringList{"www/.git", "www/js", "shared"} << QStringList();
}

// Turns a row's relative paths into absolute ones for the call, then strips the root from the
// results again, so the tables never depend on where the temporary folder lies.
void TestInputFiles::walk()
{
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, choice);

    // The first character picks the list and is then cut off: "+*.css" adds "*.css" to include,
    // "-again/" adds "again/" to exclude. An item that is neither "hidden" nor starts with "+"
    // goes to exclude.
    FileChoice chosen;
    for (const QString &item : choice) {
        if (item == QLatin1String("hidden"))
            chosen.hidden = true;
        else
            (item.startsWith(QLatin1Char('+')) ? chosen.include : chosen.exclude).push_back(item.mid(1).toStdString());
    }
    // The closing slash is part of the prefix, so that mid(root.size()) below leaves "www/a.txt"
    // and not "/www/a.txt".
    const QString root = m_dir.path() + QLatin1Char('/');
    QStringList absolute;
    for (const QString &input : inputs)
        absolute << root + input;
    std::vector<std::string> given;
    // as_const keeps the loop from detaching the implicitly shared list.
    for (const QString &input : std::as_const(absolute))
        given.push_back(enginePath(input));
    std::vector<InputFile> files;
    std::vector<WalkedFolder> folderTimes;
    Error error;
    QVERIFY2(findInputFiles(given, &files, &folderTimes, &error, chosen), error.text().c_str());

    QStringList found;
    for (const InputFile &file : files)
        found << qtPath(file.path).mid(root.size()) + QLatin1String(" = ") + qtPath(file.name);
    QCOMPARE(found, expected);
    QStringList walked;
    for (const WalkedFolder &folder : folderTimes)
        walked << qtPath(folder.path).mid(root.size());
    QCOMPARE(walked, folders);
}

// One folder that cannot be listed has to fail the whole search, with an error that names it, so
// that files are not left out unnoticed.
void TestInputFiles::unreadableFolderFails()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir root(dir.path());
    const QString locked = dir.filePath(QStringLiteral("in/locked"));
    QVERIFY(QDir().mkpath(locked));
    writeFile(locked + QStringLiteral("/f.bin"), "f");
    // Without read and execute permission the owner can neither list nor enter the folder, so
    // f.bin has to be written before this.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    const auto unlock = [&] {
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    // Runs on every way out, including a failed QVERIFY, which returns at once. Being declared
    // after dir, it is destroyed first, so the folder is open again when dir deletes its contents.
    const auto unlockAtEnd = qScopeGuard(unlock);
    QString unreadable = QStringLiteral("locked");
    if (QFileInfo(locked).isReadable()) {
        // Permissions do not apply to root: the folder that cannot be
        // listed lies behind more links than the system follows in one path
        // (Linux: 40), in/locked/x leading to chain/1, whose x leads to
        // chain/2, and so on.
        unlock();
        QVERIFY(QFile::link(QStringLiteral("../../chain/1"), locked + QStringLiteral("/x")));
        // Each x is resolved from its own folder, so chain/1/x leads to chain/2 and chain/45/x to
        // chain/46. With the link in locked that makes 46 links, more than the 40 allowed.
        for (int i = 1; i <= 45; ++i) {
            QVERIFY(root.mkpath(QStringLiteral("chain/%1").arg(i)));
            QVERIFY(QFile::link(QStringLiteral("../%1").arg(i + 1), dir.filePath(QStringLiteral("chain/%1/x").arg(i))));
        }
        // The last link needs a real folder behind it; otherwise the chain would end in a dangling
        // link instead of failing on the number of links.
        QVERIFY(root.mkpath(QStringLiteral("chain/46")));
        unreadable = QStringLiteral("x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x");
    }
    std::vector<InputFile> files;
    Error error;
    // The list of visited folders is optional, and null leaves it out.
    const bool found = findInputFiles({enginePath(dir.filePath(QStringLiteral("in")))}, &files, nullptr, &error);
    QVERIFY(!found);
    QVERIFY2(errorText(error).contains(unreadable), error.text().c_str());
#else
    QSKIP("POSIX permissions");
#endif
}

// Each line of the file becomes one row: glob, name, yes or no, then two spaces, "#" and the row's
// title. As the fields are split at spaces, neither a glob nor a name can contain one.
void TestInputFiles::globs_data()
{
    QTest::addColumn<QByteArray>("glob");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("matches");

    // Shared with the test of marovex_embed's regular expressions. The rows
    // with many stars would take minutes if every star were tried at every
    // place.
    QFile cases(QStringLiteral(MAROVEX_SOURCE_DIR "/tests/data/globs.txt"));
    QVERIFY(cases.open(QIODevice::ReadOnly));
    while (!cases.atEnd()) {
        const QByteArray line = cases.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int comment = line.indexOf("  # ");
        const QList<QByteArray> fields = line.left(comment).simplified().split(' ');
        QCOMPARE(fields.size(), 3);
        // newRow() copies the title, so the temporary byte array may go away afterwards. Any third
        // field other than "yes" means no match.
        QTest::newRow(line.mid(comment + 4).constData()) << fields[0] << fields[1] << (fields[2] == "yes");
    }
}

void TestInputFiles::globs()
{
    QFETCH(QByteArray, glob);
    QFETCH(QByteArray, name);
    QFETCH(bool, matches);
    QCOMPARE(globMatches(glob.toStdString(), name.toStdString()), matches);
}

// The type and the compressed flag come from two separate functions and have to be kept in step:
// SVG and PNG are both images, but just the PNG counts as compressed already.
void TestInputFiles::mediaTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("compressed");

    QTest::newRow("html") << "index.html" << "text/html; charset=utf-8" << false;
    QTest::newRow("upper case, in a folder") << "css/SITE.CSS" << "text/css; charset=utf-8" << false;
    QTest::newRow("module") << "app.mjs" << "text/javascript; charset=utf-8" << false;
    QTest::newRow("svg") << "logo.svg" << "image/svg+xml" << false;
    QTest::newRow("png") << "logo.png" << "image/png" << true;
    QTest::newRow("woff2") << "f.woff2" << "font/woff2" << true;
    QTest::newRow("wasm") << "a.wasm" << "application/wasm" << false;
    // The last extension decides: data.json.gz is gzip, not JSON.
    QTest::newRow("gz") << "data.json.gz" << "application/gzip" << true;
    QTest::newRow("video") << "intro.MKV" << "video/x-matroska" << true;
    QTest::newRow("zipped office file") << "report.docx"
                                        << "application/vnd.openxmlformats-officedocument.wordprocessingml.document"
                                        << true;
    QTest::newRow("archive of an archive") << "site.tgz" << "application/gzip" << true;
    QTest::newRow("unknown") << "data.bin" << "application/octet-stream" << false;
    QTest::newRow("no extension") << "LICENSE" << "application/octet-stream" << false;
    // The extension is looked for in the last path part alone, so the ".2/README" after the
    // folder's dot is not taken for one.
    QTest::newRow("a dot in the folder only") << "v1.2/README" << "application/octet-stream" << false;
    // A leading dot starts the name and not an extension.
    QTest::newRow("a dot file") << ".htaccess" << "application/octet-stream" << false;
}

void TestInputFiles::mediaTypes()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(bool, compressed);
    QCOMPARE(QString::fromStdString(mediaType(name.toStdString())), type);
    QCOMPARE(compressedAlready(name.toStdString()), compressed);
}

QTEST_GUILESS_MAIN(TestInputFiles)
#include "tst_inputfiles.moc"


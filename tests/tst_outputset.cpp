/*
 * Runs OutputSet against real files in a temporary folder: a test names the paths, calls open(),
 * writes content by index and then commits or drops the set. Most tests take a snapshot of the
 * folder and compare it with a later one, so a failed or abandoned run must leave the contents as
 * they were. FolderLock plays a competing run by holding the same folder while commit() needs it.
 * An index passed to write() follows the order of the paths given to the constructor.
 */
#include "EngineCalls.h"
#include "output/FolderLock.h"
#include "output/OutputSet.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstring>

using namespace marovex;

namespace {

// Stands a non-empty folder where a file was, so that replacing it fails
// whoever runs the test (root included).
void blockWithFolder(const QString &path)
{
    // The file has to go first, since mkpath() cannot make a folder under a name that a file
    // holds.
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));
    writeFile(QDir(path).filePath(QStringLiteral("inside")), "inside");
}

// Keeps the order of the list, because the tests address files by their position in it.
std::vector<std::string> enginePaths(const QStringList &paths)
{
    std::vector<std::string> converted;
    for (const QString &path : paths)
        converted.push_back(enginePath(path));
    return converted;
}

QString errorOf(const OutputSet &set)
{
    return errorText(set.error());
}

} // namespace

// The files of one run are replaced all together or not at all.
class TestOutputSet : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void commitReplacesEveryFile();
    void writesThroughSymbolicLinks();
    void failedReplacementPutsEarlierFilesBack_data();
    void failedReplacementPutsEarlierFilesBack();
    void uncommittedSetLeavesNothing();
    void heldLockFailsWithReason();
    void cancelWhileWaitingForTheLock();
    void identicalFileIsLeftUntouched_data();
    void identicalFileIsLeftUntouched();
    void lockGivesTheSystemsReason();

private:
    // Replacing the pointer in init() deletes the previous QTemporaryDir, which removes its folder
    // from disk.
    QScopedPointer<QTemporaryDir> m_dir;
    QStringList m_paths;
};

// Qt Test calls this before each test function and each data row, so no row sees files left by
// another.
void TestOutputSet::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_paths = QStringList{m_dir->filePath(QStringLiteral("res.c")), m_dir->filePath(QStringLiteral("res.h")),
                          m_dir->filePath(QStringLiteral("res.d"))};
}

// Only res.c exists beforehand, so one commit covers both replacing an old file and creating new
// ones.
void TestOutputSet::commitReplacesEveryFile()
{
    writeFile(m_paths.at(0), "old source");
    OutputSet set(enginePaths(m_paths));
    QVERIFY2(set.open(), qPrintable(errorOf(set)));
    for (int i = 0; i < m_paths.size(); ++i)
        QVERIFY(set.write(size_t(i), "new " + std::to_string(i)));
    QVERIFY2(set.commit(), qPrintable(errorOf(set)));

    QMap<QString, QByteArray> expected{{"res.c", "new 0"}, {"res.h", "new 1"}, {"res.d", "new 2"}};
    QCOMPARE(snapshot(m_dir->path()), expected);
}

void TestOutputSet::writesThroughSymbolicLinks()
{
    QDir(m_dir->path()).mkdir(QStringLiteral("real"));
    writeFile(m_dir->filePath(QStringLiteral("real/res.c")), "old source");
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("real/res.c")), m_paths.at(0)));
    const QStringList paths = m_paths.mid(0, 2);

    OutputSet set(enginePaths(paths));
    QVERIFY2(set.open(), qPrintable(errorOf(set)));
    QVERIFY(set.write(0, "new source"));
    QVERIFY(set.write(1, "new header"));
    QVERIFY2(set.commit(), qPrintable(errorOf(set)));
    // Replacing the link itself would leave "old source" in real/res.c. The link must survive and
    // its target must get the new content.
    QVERIFY(QFileInfo(paths.at(0)).isSymLink());
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("real/res.c"))), QByteArray("new source"));
}

// "failing" is the index of the blocked file, and the files before it are the ones to be put back.
// With "earlierExist" false, putting back means that they are absent again.
void TestOutputSet::failedReplacementPutsEarlierFilesBack_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("failing");
    QTest::addColumn<bool>("earlierExist");

    QTest::newRow("second of two") << 2 << 1 << true;
    QTest::newRow("second of two, first is new") << 2 << 1 << false;
    QTest::newRow("second of three") << 3 << 1 << true;
    QTest::newRow("third of three") << 3 << 2 << true;
    QTest::newRow("third of three, earlier ones new") << 3 << 2 << false;
}

void TestOutputSet::failedReplacementPutsEarlierFilesBack()
{
    QFETCH(int, files);
    QFETCH(int, failing);
    QFETCH(bool, earlierExist);

    const QStringList paths = m_paths.mid(0, files);
    for (int i = 0; i < files; ++i) {
        // The blocked file and those after it always exist beforehand. For files 3, failing 2 and
        // earlierExist false, only res.d is written. Each file is 100010 bytes and carries its
        // index, so contents restored to the wrong path would show up.
        if (earlierExist || i >= failing)
            writeFile(paths.at(i), "previous " + QByteArray::number(i) + QByteArray(100000, 'p'));
    }

    OutputSet set(enginePaths(paths));
    QVERIFY2(set.open(), qPrintable(errorOf(set)));
    for (int i = 0; i < files; ++i)
        QVERIFY(set.write(size_t(i), "new " + std::to_string(i)));
    // Written and synced; the failing file's place is taken before commit.
    blockWithFolder(paths.at(failing));
    // Taken once the blocking folder is in place, because that folder, not the previous file,
    // belongs to the state expected after the failure.
    const QMap<QString, QByteArray> before = snapshot(m_dir->path());

    QVERIFY(!set.commit());
    // The quotes make the match exact: a longer path that merely starts with this one does not
    // pass.
    QVERIFY2(errorOf(set).contains(QLatin1Char('"') + QDir::toNativeSeparators(paths.at(failing)) + QLatin1Char('"')),
             qPrintable(errorOf(set)));
    QCOMPARE(snapshot(m_dir->path()), before);
}

void TestOutputSet::uncommittedSetLeavesNothing()
{
    writeFile(m_paths.at(0), "old source");
    const QMap<QString, QByteArray> before = snapshot(m_dir->path());
    {
        // The inner scope destroys the set, with 1048576 bytes written but no commit, before the
        // folder is compared.
        OutputSet set(enginePaths(m_paths));
        QVERIFY(set.open());
        QVERIFY(set.write(0, std::string(1 << 20, 'x')));
    }
    QCOMPARE(snapshot(m_dir->path()), before);
}

// The lock is the system's own, on the folder: no file is created for it,
// and a file named like the old lock file is the user's like any other.
void TestOutputSet::heldLockFailsWithReason()
{
    // Holder and set live in one process, so the lock has to exclude a second holder there too. A
    // lock owned by the whole process would let commit() through.
    FolderLock other;
    QCOMPARE(other.lock(enginePath(m_dir->path()), 0), FolderLock::Locked);
    writeFile(m_paths.at(0), "old source");
    writeFile(m_paths.at(0) + QStringLiteral(".lock"), "the user's own file");
    const QMap<QString, QByteArray> before = snapshot(m_dir->path());

    OutputSet set(enginePaths(m_paths));
    set.setLockTimeout(50);
    // Opening and writing succeed while the folder is locked; the conflict first appears in
    // commit().
    QVERIFY(set.open());
    QVERIFY(set.write(0, "new"));
    QVERIFY(!set.commit());
    QCOMPARE(errorOf(set), QStringLiteral("Cannot lock \"%1\": another run writing to this folder still holds it")
                                    .arg(QDir::toNativeSeparators(m_dir->path())));
    QCOMPARE(snapshot(m_dir->path()), before);

    other.unlock();
    // The failed set is still in scope, so this commit also shows that it kept no lock on the
    // folder.
    OutputSet next(enginePaths(m_paths));
    QVERIFY(next.open());
    QVERIFY(next.write(0, "new"));
    QVERIFY2(next.commit(), qPrintable(errorOf(next)));
    QCOMPARE(readFile(m_paths.at(0) + QStringLiteral(".lock")), QByteArray("the user's own file"));
}

void TestOutputSet::cancelWhileWaitingForTheLock()
{
    FolderLock other;
    QCOMPARE(other.lock(enginePath(m_dir->path()), 0), FolderLock::Locked);
    const QMap<QString, QByteArray> before = snapshot(m_dir->path());

    std::atomic<bool> cancel{false};
    bool replacing = false;
    OutputSet set(enginePaths(m_paths));
    set.setCancel(&cancel);
    // The flag must stay false: a set cancelled at the lock may not get as far as calling this
    // hook.
    set.setReplacingHook([&replacing] { replacing = true; });
    QVERIFY(set.open());
    QVERIFY(set.write(0, "new"));
    // Cancelled from elsewhere while commit() waits for the lock.
    QTimer::singleShot(100, [&cancel] { cancel = true; });
    // Starts as true so that the check below passes only if commit() really returned false.
    bool committed = true;
    // commit() blocks its thread, so it runs on a worker while QTRY_VERIFY keeps the main event
    // loop turning. Without that loop the timer would not fire and the cancel flag would stay
    // false. The flag is atomic because the two threads share it.
    QScopedPointer<QThread> waiter(QThread::create([&] { committed = set.commit(); }));
    waiter->start();
    QTRY_VERIFY(waiter->isFinished());
    QVERIFY(!committed);
    QCOMPARE(errorOf(set), QStringLiteral("Cancelled"));
    QVERIFY(!replacing);
    QCOMPARE(snapshot(m_dir->path()), before);
}

void TestOutputSet::identicalFileIsLeftUntouched_data()
{
    QTest::addColumn<QByteArray>("previous");
    QTest::addColumn<bool>("untouched");

    QTest::newRow("same bytes") << QByteArray("header") << true;
    // Both texts are 6 bytes long, so comparing sizes alone would wrongly keep the old file.
    QTest::newRow("same size, other bytes") << QByteArray("HEADER") << false;
    QTest::newRow("longer") << QByteArray("header\n") << false;
}

void TestOutputSet::identicalFileIsLeftUntouched()
{
    QFETCH(QByteArray, previous);
    QFETCH(bool, untouched);

    const QStringList paths = m_paths.mid(0, 2);
    writeFile(paths.at(1), previous);
    // An hour back, so that a file rewritten during the test gets a clearly different time.
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-3600);
    {
        // setFileTime() needs an open file, and the scope closes it before the set starts work.
        QFile header(paths.at(1));
        QVERIFY(header.open(QIODevice::ReadWrite));
        QVERIFY(header.setFileTime(past, QFileDevice::FileModificationTime));
    }

    OutputSet set(enginePaths(paths));
    set.keepWhenIdentical(1);
    QVERIFY(set.open());
    QVERIFY(set.write(0, "source"));
    QVERIFY(set.write(1, "header"));
    QVERIFY2(set.commit(), qPrintable(errorOf(set)));
    QCOMPARE(readFile(paths.at(0)), QByteArray("source"));
    QCOMPARE(readFile(paths.at(1)), QByteArray("header"));
    // The comparison is itself the tested value: equal times are required when the bytes matched,
    // different times otherwise.
    QCOMPARE(QFileInfo(paths.at(1)).lastModified() == past, untouched);
}

void TestOutputSet::lockGivesTheSystemsReason()
{
    const QString missing = m_dir->filePath(QStringLiteral("gone"));
    FolderLock lock;
    QCOMPARE(lock.lock(enginePath(missing), 30000), FolderLock::Failed);
    // The system's wording varies by platform, so it is fetched at run time. It must appear both
    // inside the full message and alone in systemReason.
    QCOMPARE(errorText(lock.error()), QStringLiteral("Cannot lock \"%1\": %2")
                                          .arg(QDir::toNativeSeparators(missing), QString::fromLocal8Bit(std::strerror(ENOENT))));
    QCOMPARE(lock.error().systemReason, std::string(std::strerror(ENOENT)));
}

// Supplies a QCoreApplication without a GUI, whose event loop the cancel test relies on.
QTEST_GUILESS_MAIN(TestOutputSet)
#include "tst_outputset.moc"


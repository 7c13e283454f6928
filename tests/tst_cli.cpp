/*
 * Runs the marovexc program as a child process and checks what a user or a build sees of it: exit
 * code, messages and the files it leaves. Before each test a fresh temporary folder is filled with
 * the same small files, and most runs work inside it by relative names. The helpers start the
 * program, wait for it and hand back a Run; tests of failure also compare snapshots of the folder
 * from before and after. A few tests use the engine directly, for a reference output or to hold
 * the folder's lock. Those that need root or another tool skip themselves without it.
 */
#include "EngineCalls.h"
#include "output/FolderLock.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <climits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

using namespace marovex;

namespace {

// What one run of a program left. The exit code stays -1 and the texts empty when the program did
// not start, crashed or took too long, so a test that expects 0, 1 or 2 fails then.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to a minute for a started process and collects what it printed. The process must not
// have been seen to end already, since waitForFinished() returns false for one that has. After a
// timeout the child is killed when the caller's QProcess is destroyed.
Run finished(QProcess &process)
{
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    // Only what nobody has read yet is returned, so a test that read part of a stream itself finds
    // just the rest here.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Starts the program without a shell, so names with spaces or ';' arrive as they stand. The
// working folder makes relative names in the arguments resolve there, and the messages can then be
// compared without the temporary path.
Run marovexc(const QString &dir, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral(MAROVEXC), arguments);
    return finished(process);
}

// For arguments a QStringList cannot carry (raw bytes) or limits only a
// shell sets: the script runs marovexc as "$M".
Run marovexcFromShell(const QString &dir, const QString &script, const QString &shell = QStringLiteral("/bin/sh"))
{
    QProcess process;
    process.setWorkingDirectory(dir);
    // A process environment set on a QProcess replaces the inherited one, so M is added to a copy
    // of it; otherwise PATH would be lost to the script.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("M"), QStringLiteral(MAROVEXC));
    process.setProcessEnvironment(environment);
    process.start(shell, {QStringLiteral("-c"), script});
    return finished(process);
}

// Two pairs of parallel lists: lengths[i] belongs to declared[i], from the header, and literals[i]
// to defined[i], from the source. A source and header of the same run have equal names, and one
// literal more than the length for each array.
struct Pair
{
    QStringList declared;
    QList<qint64> lengths;
    QStringList defined;
    QList<qint64> literals;
};

// The arrays a header declares with their lengths, and those a source
// defines with their number of literals (the trailing zero included).
Pair readPair(const QString &source, const QString &header)
{
    // In the pattern below \1 ties the length to the array declared on the line before, so a
    // length macro under another name is not taken for it.
    Pair pair;
    const QString headerText = QString::fromUtf8(readFile(header));
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("extern const unsigned char (\\w+)\\[\\];\\n#define \\1_length (\\d+)"))
            .globalMatch(headerText);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        pair.declared << match.captured(1);
        pair.lengths << match.captured(2).toLongLong();
    }
    const QByteArray sourceText = readFile(source);
    // Each array ends with '}', so splitting there leaves one definition with its literals in a
    // block; what follows the last array holds no name and is passed over.
    for (const QByteArray &block : sourceText.split('}')) {
        const int name = block.indexOf("const unsigned char ");
        if (name < 0)
            continue;
        const int end = block.indexOf("[]", name);
        // 20 is the length of "const unsigned char ", so the name runs from there to the "[]".
        pair.defined << QString::fromUtf8(block.mid(name + 20, end - name - 20));
        // Counts bytes by their "0x" prefix, so it works for the array format only: a file of 3
        // bytes gives 4 with the trailing zero.
        pair.literals << block.count("0x");
    }
    return pair;
}

} // namespace

// Qt Test calls the private slots in turn as tests. One whose name ends in _data fills the table
// of rows that the slot of the same name without it then runs through, fetching the columns with
// QFETCH.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    // Called by Qt Test before each test function, and again before each row of one with data, so
    // that nothing a run wrote reaches the next.
    void init();

    void writesWhatTheEngineWrites();
    void failures_data();
    void failures();
#ifdef Q_OS_UNIX
    void fullDiskGivesTheSystemsReason();
    void headerOfAnotherUserLeavesBothFiles();
#endif
    void depfile();
    void concurrentRunsKeepPairsTogether();
    void runWaitsForTheLock();
#ifdef Q_OS_UNIX
    void otherProgramsLocksDoNotHoldARunUp();
    void abandonedStagedFilesAreRemoved();
    void writeOnlyOutputFolderWorks();
#endif
    void filesNamedLikeALockAreTheUsers_data();
    void filesNamedLikeALockAreTheUsers();
    void longOutputNamesWorkOnEveryRun_data();
    void longOutputNamesWorkOnEveryRun();
    void killedRunsLeaveNothingBehind();
#ifdef Q_OS_LINUX
    void killedRunsOnFuseAreCleanedUp();
#endif
#ifdef Q_OS_UNIX
    void foldersDeeperThanPathMaxAreWalked();
#endif
    void outputInsideAnEmbeddedFolder_data();
    void outputInsideAnEmbeddedFolder();
    void fileListsFromWindowsTools_data();
    void fileListsFromWindowsTools();
    void headerUntouchedWhenOnlyBytesChange();
    void helpAndVersion();
    void manualPagesAgreeWithTheHelp();

private:
    // The folder of the current test. Replacing it in init() deletes the one before with its
    // contents.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestCli::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // The length is given because the content ends in two zero bytes, where a plain C string would
    // stop. Tests below count on these 10 bytes.
    writeFile(m_dir->filePath(QStringLiteral("logo.png")), QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
    writeFile(m_dir->filePath(QStringLiteral("my notes.txt")), QByteArray(45, 'n'));
    writeFile(m_dir->filePath(QStringLiteral("semi;colon.bin")), "semicolon");
    writeFile(m_dir->filePath(QStringLiteral("earlier.c")), "earlier");
    writeFile(m_dir->filePath(QStringLiteral("earlier.h")), "earlier header");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
#ifdef Q_OS_UNIX
    // Nobody opens the other end of these FIFOs, so a run that opened one without looking at its
    // type could block; finished() would then give up after a minute.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath(QStringLiteral("pipe.c"))).constData(), 0644), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath(QStringLiteral("fifo.h"))).constData(), 0644), 0);
    // Making a device node takes root. Major 1, minor 3 is the null device on Linux.
    if (::geteuid() == 0) {
        QCOMPARE(::mknod(QFile::encodeName(m_dir->filePath(QStringLiteral("null"))).constData(),
                         S_IFCHR | 0666, makedev(1, 3)),
                 0);
    }
#endif
}

// Converts the same files through the program and through convertFiles(), and asks for equal
// bytes. Both outputs are called res.cpp, in two folders, because the header's name follows from
// the output's.
void TestCli::writesWhatTheEngineWrites()
{
    QDir dir(m_dir->path());
    dir.mkdir(QStringLiteral("cli"));
    dir.mkdir(QStringLiteral("engine"));
    const QStringList inputs = {dir.filePath(QStringLiteral("my notes.txt")),
                                dir.filePath(QStringLiteral("logo.png"))};

    // A repeated path is converted once.
    const Run run = marovexc(m_dir->path(), {"-o", "cli/res.cpp", inputs.at(0), inputs.at(1), inputs.at(0)});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.isEmpty());

    QVERIFY(convertFiles(inputs, dir.filePath(QStringLiteral("engine/res.cpp"))));
    for (const char *name : {"res.cpp", "res.h"}) {
        const QByteArray fromCli = readFile(dir.filePath(QStringLiteral("cli/") + QLatin1String(name)));
        // Without this, two empty files would also count as equal.
        QVERIFY(fromCli.contains("_my_notes_txt[]"));
        QCOMPARE(fromCli, readFile(dir.filePath(QStringLiteral("engine/") + QLatin1String(name))));
    }
}

#ifdef Q_OS_UNIX
// A folder given by a short relative name whose full path is longer than
// PATH_MAX: every folder under it is walked (none counted as seen because
// its full path could not be resolved), and the depfile names them all.
// Under it, a file whose relative name alone is longer than PATH_MAX is
// embedded too.
void TestCli::foldersDeeperThanPathMaxAreWalked()
{
    // The script goes down 21 folders of 200 letters, which with their slashes make 4221 bytes,
    // more than the 4096 of PATH_MAX on Linux, and builds as long a chain again below site. Exit
    // code 9 tells a failed set-up from the program's own codes. The outputs go to $top, whose
    // path is short, and the deep tree is removed before the script returns the saved status.
    const Run run = marovexcFromShell(m_dir->path(), QStringLiteral(
        "top=$PWD; n=$(printf 'p%.0s' $(seq 200))\n"
        "for i in $(seq 21); do mkdir \"$n\" && cd -P \"$n\" || exit 9; done\n"
        "mkdir -p site/css site/js && echo hi > site/index.html && echo 'b{}' > site/css/site.css"
        " && echo 'x()' > site/js/app.js || exit 9\n"
        "(cd site && for i in $(seq 21); do mkdir \"$n\" && cd \"$n\" || exit 9; done && echo deep > deep.txt) || exit 9\n"
        "\"$M\" --table web -o \"$top/w.c\" --depfile \"$top/w.d\" site; status=$?\n"
        "cd \"$top\" && rm -rf \"$n\"; exit $status"),
        // bash, whose cd goes one folder down from where it is: dash's
        // works from the whole path, which is too long here.
        QStringLiteral("bash"));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // index.html, site.css, app.js and deep.txt make the four.
    QVERIFY(readFile(m_dir->filePath(QStringLiteral("w.h"))).contains("#define web_count 4\n"));
    const QByteArray depfile = readFile(m_dir->filePath(QStringLiteral("w.d")));
    // 5 bytes for "site/", 21 times 201, and 8 for "deep.txt": 4234 in all.
    const QByteArray deep = "site/" + QByteArray("p").repeated(200).append('/').repeated(21) + "deep.txt";
    QVERIFY(deep.size() > PATH_MAX);
    QVERIFY(depfile.contains(deep));
    // A prerequisite is followed by a backslash and a line end, except for the last one, which
    // ends the file; both forms are accepted since the order is not what is tested.
    for (const char *name : {"site/index.html", "site/css/site.css", "site/js/app.js", "site/css", "site/js"})
        QVERIFY2(depfile.contains(QByteArray("  ") + name + " \\\n") || depfile.endsWith(QByteArray("  ") + name + "\n"),
                 name);
}
#endif

// The advice must lead out: with --hidden, a dot folder is walked too.
void TestCli::outputInsideAnEmbeddedFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // What the advice says to do, which must then work.
    QTest::addColumn<QStringList>("advised");
    // By default a folder whose name starts with a dot is not walked, so .gen inside site is a
    // place the output may go.
    QTest::newRow("plain") << QStringList{"-o", "site/o.c", "site"}
                           << "Cannot write \"site/o.c\" into the folder \"site\", whose files are embedded: write it "
                              "elsewhere, or in a folder whose name starts with \".\""
                           << QStringList{"-o", "site/.gen/o.c", "site"};
    // Here .gen is walked because of --hidden, so advice to use a dot folder would lead to the
    // same refusal again.
    QTest::newRow("hidden") << QStringList{"--hidden", "-o", "site/.gen/o.c", "site"}
                            << "Cannot write \"site/.gen/o.c\" into the folder \"site/.gen\", whose files are "
                               "embedded: write it elsewhere, or leave its folder out (--exclude)"
                            << QStringList{"--hidden", "--exclude", ".gen/", "-o", "site/.gen/o.c", "site"};
}

// Runs the refused command first and compares its whole message, then follows the advice in the
// same folder, which must succeed.
void TestCli::outputInsideAnEmbeddedFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(QStringList, advised);
    QDir dir(m_dir->path());
    // The output's folder has to exist beforehand, as the program refuses a missing one.
    QVERIFY(dir.mkpath(QStringLiteral("site/.gen")));
    writeFile(dir.filePath(QStringLiteral("site/a.txt")), "a");

    const Run run = marovexc(m_dir->path(), arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("marovexc: ") + message + QLatin1Char('\n'));
    const Run followed = marovexc(m_dir->path(), advised);
    QVERIFY2(followed.exitCode == 0, qPrintable(followed.err));
}

// A list written by dir /b or Notepad: CR LF line ends, a byte order mark.
void TestCli::fileListsFromWindowsTools_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::newRow("LF") << QByteArray("logo.png\nmy notes.txt\n");
    QTest::newRow("CR LF") << QByteArray("logo.png\r\nmy notes.txt\r\n");
    QTest::newRow("CR LF, no last line end") << QByteArray("logo.png\r\nmy notes.txt");
    // The byte order mark must not become part of the first name. In the literal that name may not
    // start with a hex digit, which the compiler would read into the escape \xBF.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFlogo.png\nmy notes.txt\n");
    QTest::newRow("both") << QByteArray("\xEF\xBB\xBFlogo.png\r\nmy notes.txt\r\n");
}

// Converts the two files once by way of the list and once by naming them, into different folders,
// and compares the results. A carriage return or byte order mark left in a name would make the run
// look for a file that does not exist.
void TestCli::fileListsFromWindowsTools()
{
    QFETCH(QByteArray, list);
    QDir dir(m_dir->path());
    dir.mkdir(QStringLiteral("listed"));
    dir.mkdir(QStringLiteral("named"));
    writeFile(dir.filePath(QStringLiteral("list.txt")), list);

    const Run listed = marovexc(m_dir->path(), {"-o", "listed/res.c", "--files-from", "list.txt"});
    QVERIFY2(listed.exitCode == 0, qPrintable(listed.err));
    const Run named = marovexc(m_dir->path(), {"-o", "named/res.c", "logo.png", "my notes.txt"});
    QCOMPARE(named.exitCode, 0);
    for (const char *name : {"res.c", "res.h"}) {
        QCOMPARE(readFile(dir.filePath(QStringLiteral("listed/") + QLatin1String(name))),
                 readFile(dir.filePath(QStringLiteral("named/") + QLatin1String(name))));
    }
}

// Each row is a command line, its exit code and the message without the "marovexc: " before it.
// Code 2 goes with arguments that are wrong in themselves, code 1 with a command that fails over
// the files it names. Many rows write to earlier.c, which exists, so that failures() would notice
// a damaged output.
void TestCli::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // The folder holds logo.png, "my notes.txt", "semi;colon.bin", an
    // earlier earlier.c with earlier.h, a folder sub, the FIFOs pipe.c and
    // fifo.h, and (as root) a device node null.
    QTest::newRow("missing input") << QStringList{"-o", "earlier.c", "logo.png", "gone.bin"} << 1
                                   << "Cannot open \"gone.bin\": No such file or directory";
    // Output folders are not created on the way; the message names the one that is missing.
    QTest::newRow("missing output folder") << QStringList{"-o", "nowhere/res.c", "logo.png"} << 1
                                           << "Cannot write \"nowhere/res.c\": the folder \"nowhere\" does not exist";
    QTest::newRow("output folder is a file") << QStringList{"-o", "logo.png/res.c", "my notes.txt"} << 1
                                             << "Cannot write \"logo.png/res.c\": Not a directory";
    // Writing here would replace the input with its own conversion.
    QTest::newRow("input is the output") << QStringList{"-o", "earlier.c", "earlier.c"} << 1
                                         << "Cannot convert \"earlier.c\": it is one of the files being written";
    QTest::newRow("empty input") << QStringList{"-o", "earlier.c", "logo.png", ""} << 2
                                 << "an input file name is empty";
    QTest::newRow("alignment not a power of two") << QStringList{"-o", "res.c", "--align", "48", "logo.png"} << 2
                                                  << "the alignment \"48\" is not a power of two from 1 to 4096";
    QTest::newRow("alignment too large") << QStringList{"-o", "res.c", "--align", "8192", "logo.png"} << 2
                                         << "the alignment \"8192\" is not a power of two from 1 to 4096";
    // Section names that some assembler reads as a comment, a second
    // statement, flags, or a string-table offset (COFF's "/4").
    for (const char *section : {"my data", "mysec#", "x//y", "x;.data#", "x/*y*/", "x?\?=y", "a,b,c", "/4",
                                "x,", "\xC3\xA9"}) {
        QTest::newRow(section) << QStringList{"-o", "res.c", "--section", QString::fromUtf8(section), "logo.png"} << 2
                               << QStringLiteral("the section name \"%1\" is not one that every assembler reads "
                                                 "alike: use ASCII letters, digits, '_', '.' and '$' (or "
                                                 "segment,section for Mach-O)")
                                      .arg(QString::fromUtf8(section));
    }
    // The comma form is accepted for Mach-O, so this name passes the general check and is refused
    // because of the COFF format.
    QTest::newRow("coff in a Mach-O section")
        << QStringList{"-o", "res.obj", "--format", "coff", "--section", "__DATA,__assets", "logo.png"} << 2
        << "the section name \"__DATA,__assets\" is a Mach-O segment,section name, which a COFF object cannot take";
    // The header's name is the output's with .h as its ending, which here gives out.h a second
    // time.
    QTest::newRow("output is its own header") << QStringList{"-o", "out.h", "logo.png"} << 2
                                              << "the output \"out.h\" would be its own header; name a C or C++ source (.c, .cpp)";

    // Files that are not the run's to replace.
    QTest::newRow("depfile is an input") << QStringList{"-o", "res.c", "--depfile", "logo.png", "logo.png"} << 1
                                         << "Cannot write the dependency file \"logo.png\": it is an input";
    QTest::newRow("depfile is the output") << QStringList{"-o", "earlier.c", "--depfile", "earlier.c", "logo.png"} << 1
                                           << "Cannot write the dependency file \"earlier.c\": it is the output or its header";
    // Another spelling of earlier.h: comparing the names as plain text would miss that both are
    // the same file.
    QTest::newRow("depfile is the header") << QStringList{"-o", "earlier.c", "--depfile", "sub/../earlier.h", "logo.png"} << 1
                                           << "Cannot write the dependency file \"sub/../earlier.h\": it is the output or its header";
    QTest::newRow("output is a folder") << QStringList{"-o", "sub", "logo.png"} << 1
                                        << "Cannot write \"sub\": it is a folder";
#ifdef Q_OS_UNIX
    QTest::newRow("input is a FIFO") << QStringList{"-o", "res.c", "pipe.c"} << 1
                                     << "Cannot read \"pipe.c\": it is not a regular file";
    QTest::newRow("output is a FIFO") << QStringList{"-o", "pipe.c", "logo.png"} << 1
                                      << "Cannot write \"pipe.c\": it is not a regular file";
    // The output fifo.c does not exist and could be written; its header fifo.h is the FIFO. The
    // run must notice that before it creates the source.
    QTest::newRow("header is a FIFO") << QStringList{"-o", "fifo.c", "logo.png"} << 1
                                      << "Cannot write \"fifo.h\": it is not a regular file";
    // The node exists only when init() ran as root, so the row is added under the same condition.
    if (::geteuid() == 0) {
        QTest::newRow("output is a device") << QStringList{"-o", "null", "logo.png"} << 1
                                            << "Cannot write \"null\": it is not a regular file";
    }
#endif

    // A dependency file that cannot be written leaves the outputs alone.
    QTest::newRow("depfile in a missing folder")
        << QStringList{"-o", "earlier.c", "--depfile", "nowhere/res.d", "logo.png"} << 1
        << "Cannot write \"nowhere/res.d\": the folder \"nowhere\" does not exist";
    // A semicolon in a name is no trouble for the conversion itself, only for the dependency file,
    // and still the output must stay as it was.
    QTest::newRow("depfile cannot name the input")
        << QStringList{"-o", "earlier.c", "--depfile", "res.d", "semi;colon.bin"} << 1
        << "Cannot list \"semi;colon.bin\" in the dependency file: it holds ';', which Make and Ninja "
           "cannot both read back";

    // With --table the same lack of inputs is allowed and gives an empty table, as depfile()
    // checks.
    QTest::newRow("no inputs") << QStringList{"-o", "earlier.c"} << 2 << "no input files given";
    QTest::newRow("machine without coff") << QStringList{"-o", "res.c", "--machine", "x86", "logo.png"} << 2
                                          << "--machine is for --format coff only";
    QTest::newRow("unknown machine") << QStringList{"-o", "res.obj", "--format", "coff", "--machine", "ia64", "logo.png"}
                                     << 2 << "unknown machine \"ia64\" (x64, x86 or arm64)";
    QTest::newRow("coff into a source") << QStringList{"-o", "res.cpp", "--format", "coff", "logo.png"} << 2
                                        << "a COFF object is no C or C++ source: name the output .obj, not \"res.cpp\"";
    // The ending is in capitals to show that it is recognised without regard to case.
    QTest::newRow("source into an object") << QStringList{"-o", "res.OBJ", "--format", "string", "logo.png"} << 2
                                           << "the output \"res.OBJ\" is named as an object file: give --format coff, "
                                              "or name it .c or .cpp";
    QTest::newRow("coff with a table") << QStringList{"-o", "res.obj", "--format", "coff", "--table", "t", "logo.png"}
                                       << 2 << "a COFF object holds no table; choose a source format for --table";
    QTest::newRow("table name not an identifier") << QStringList{"-o", "res.c", "--table", "my-assets", "logo.png"}
                                                  << 2 << "the table name \"my-assets\" is not a C identifier, or is a keyword or a name that compilers or the C library reserve";
    QTest::newRow("table name a keyword") << QStringList{"-o", "res.c", "--table", "static", "logo.png"} << 2
                                          << "the table name \"static\" is not a C identifier, or is a keyword or a name that compilers or the C library reserve";
    for (const char *reserved : {"__FILE__", "_Pragma", "a__b", "max_align_t", "linux", "size_t", "index", "strlen",
                                 "log"}) {
        // The names in this list are spelled as C identifiers, but some are macros, types or
        // functions that compilers or the C library already have, so the spelling alone cannot
        // decide.
        QTest::newRow(reserved) << QStringList{"-o", "res.c", "--table", reserved, "logo.png"} << 2
                                << QStringLiteral("the table name \"%1\" is not a C identifier, or is a keyword or a name that compilers or the C library reserve")
                                       .arg(QLatin1String(reserved));
    }
    // Another table's arrays are named "<table>_file_...".
    for (const char *crowding : {"web_file", "web_file_css"}) {
        QTest::newRow(crowding) << QStringList{"-o", "res.c", "--table", crowding, "logo.png"} << 2
                                << QStringLiteral("the table name \"%1\" must not end in \"_file\" or hold \"_file_\": "
                                                  "its names could be those of another table's arrays")
                                       .arg(QLatin1String(crowding));
    }
    QTest::newRow("table name starts with a digit") << QStringList{"-o", "res.c", "--table", "1x", "logo.png"} << 2
                                                    << "the table name \"1x\" is not a C identifier, or is a keyword or a name that compilers or the C library reserve";
    // logo.png becomes the array _logo_png, so the clash depends on the input's name and is found
    // only when converting: code 1, not 2.
    QTest::newRow("table takes an array's name") << QStringList{"-o", "res.c", "--table", "_logo_png", "logo.png"} << 1
                                                 << "Cannot convert \"logo.png\": the table _logo_png takes the name _logo_png";
    QTest::newRow("no output") << QStringList{"logo.png"} << 2 << "no output file given (-o OUTPUT)";
    QTest::newRow("empty output") << QStringList{"-o", "", "logo.png"} << 2 << "the output file name is empty";
    QTest::newRow("two outputs") << QStringList{"-o", "a.c", "-o", "b.c", "logo.png"} << 2
                                 << "more than one output file given";
    QTest::newRow("empty depfile") << QStringList{"-o", "a.c", "--depfile", "", "logo.png"} << 2
                                   << "the dependency file name is empty";
    QTest::newRow("two depfiles") << QStringList{"-o", "a.c", "--depfile", "a.d", "--depfile", "b.d", "logo.png"} << 2
                                  << "more than one dependency file given";
    QTest::newRow("unknown format") << QStringList{"-o", "a.c", "--format", "hex", "logo.png"} << 2
                                    << "unknown format \"hex\" (array, string, incbin or coff)";
    QTest::newRow("two formats") << QStringList{"-o", "a.c", "--format", "array", "--format", "string", "logo.png"} << 2
                                 << "more than one format given";
    // The option stands last, so there is no argument left to serve as its value.
    QTest::newRow("output without value") << QStringList{"logo.png", "-o"} << 2 << "missing value after '-o'";
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "-o", "x.c", "logo.png"} << 2
                                    << "unknown option '--frobnicate'";
    QTest::newRow("unknown short option") << QStringList{"-o", "x.c", "-q", "logo.png"} << 2
                                          << "unknown option '-q'";
    QTest::newRow("flag with a value") << QStringList{"--hidden=yes", "-o", "x.c", "logo.png"} << 2
                                       << "unexpected value after '--hidden'";
    QTest::newRow("size budget with a unit") << QStringList{"-o", "a.c", "--max-size", "64k", "logo.png"} << 2
                                             << "the size budget \"64k\" is not a number of bytes";
    // logo.png has 10 bytes and the budget is 2, which leaves the 8 that the message names.
    QTest::newRow("over a size budget") << QStringList{"-o", "a.c", "--max-file-size", "2", "logo.png"} << 1
                                        << "Cannot embed \"logo.png\": it is 10 bytes as stored, 8 over the budget of "
                                           "2 bytes for one file";
    QTest::newRow("map format without a map") << QStringList{"-o", "a.c", "--map-format", "json", "logo.png"} << 2
                                              << "--map-format needs --map";
    QTest::newRow("unknown map format") << QStringList{"-o", "a.c", "--map", "a.map", "--map-format", "csv", "logo.png"}
                                        << 2 << "unknown map format \"csv\" (text or json)";
    // Like the dependency file, the map may not take the place of another file of the same run.
    QTest::newRow("map is the output") << QStringList{"-o", "a.c", "--map", "a.c", "logo.png"} << 1
                                       << "Cannot write the map \"a.c\": it is the output, its header or the "
                                          "dependency file";
    QTest::newRow("http without a table") << QStringList{"-o", "a.c", "--http", "logo.png"} << 2
                                          << "the HTTP responder answers from a table: give --table with --http";
    QTest::newRow("unknown target") << QStringList{"-o", "a.c", "--target", "pic", "logo.png"} << 2
                                    << "unknown target \"pic\" (any, avr, esp8266, esp32 or cortex-m)";
    QTest::newRow("avr in incbin") << QStringList{"-o", "a.c", "--target", "avr", "--format", "incbin", "logo.png"}
                                   << 2 << "--target avr writes arrays in program memory: choose --format array or "
                                           "string";
}

// Runs one row and checks three things: the exit code, the exact text on the error stream with
// nothing on the other, and a folder that is the same as before.
void TestCli::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const QMap<QString, QByteArray> before = snapshot(m_dir->path());
    const Run run = marovexc(m_dir->path(), arguments);
    QCOMPARE(run.exitCode, exitCode);

    // One line naming the reason; a usage error adds where to find help.
    QStringList expected = {QStringLiteral("marovexc: ") + message};
    if (exitCode == 2)
        expected << QStringLiteral("Try 'marovexc --help' for more information.");
    // The whole stream is compared, so a stray warning beside the expected message fails the row
    // too.
    QCOMPARE(run.err, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QVERIFY(run.out.isEmpty());
    // The snapshot maps names to contents, so a new file, a missing one and a changed one all show
    // here.
    QCOMPARE(snapshot(m_dir->path()), before);
}

#ifdef Q_OS_UNIX
// A file size limit fails the write the way a full disk does; the message
// must carry the system's reason, not "Unknown error".
void TestCli::fullDiskGivesTheSystemsReason()
{
    // 204800 bytes give a source far beyond the limit set below, whether the shell counts its 64
    // blocks as 512 or as 1024 bytes each.
    writeFile(m_dir->filePath(QStringLiteral("big.bin")), randomBytes(200 * 1024, 9));
    const QMap<QString, QByteArray> before = snapshot(m_dir->path());
    // A write past the limit raises SIGXFSZ, which would end the process. Ignored signals stay
    // ignored across exec, so the program's write fails with EFBIG instead and it can report that.
    const Run run = marovexcFromShell(m_dir->path(),
                                      QStringLiteral("trap '' XFSZ; ulimit -f 64; exec \"$M\" -o earlier.c big.bin"));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("marovexc: Cannot write \"earlier.c\": %1\n").arg(qt_error_string(EFBIG)));
    QCOMPARE(snapshot(m_dir->path()), before);
}

// In a shared sticky folder, a header that belongs to someone else cannot be
// replaced, after the source already was: the source must get its previous
// content back. Needs root to act as two users.
void TestCli::headerOfAnotherUserLeavesBothFiles()
{
    const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    if (::geteuid() != 0 || runuser.isEmpty())
        QSKIP("needs root and runuser");

    // Under the system temporary folder, which the other user can reach.
    QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/marovex-sticky-XXXXXX"));
    QVERIFY(shared.isValid());
    const QString dir = shared.path();
    // The leading 1 is the sticky bit: anyone may create files here, but an existing one can be
    // renamed, replaced or deleted only by its owner, the folder's owner or root.
    QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 01777), 0);
    // The other user runs a copy from here, since the build folder may lie where that user cannot
    // go.
    const QString program = dir + QStringLiteral("/marovexc");
    QVERIFY(QFile::copy(QStringLiteral(MAROVEXC), program));
    writeFile(dir + QStringLiteral("/logo.png"), "PNG");
    writeFile(dir + QStringLiteral("/res.c"), "the other user's source");
    writeFile(dir + QStringLiteral("/res.h"), "root's header");
    // Full access for everyone makes sure that the header's mode is not what stops the run; the
    // sticky folder and the owner are.
    for (const char *name : {"/marovexc", "/logo.png", "/res.h"})
        QCOMPARE(::chmod(QFile::encodeName(dir + QLatin1String(name)).constData(), 0777), 0);
    // 65534 is taken to be the id of the user nobody, under which the program runs below. Owning
    // res.c, that user may replace it, while res.h stays with root.
    QCOMPARE(::chown(QFile::encodeName(dir + QStringLiteral("/res.c")).constData(), 65534, 65534), 0);
    // Taken after the owners and modes are set, so that it shows the state the failed run must
    // restore.
    const QMap<QString, QByteArray> before = snapshot(dir);

    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(runuser, {"-u", "nobody", "--", program, "-o", "res.c", "logo.png"});
    const Run run = finished(process);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("marovexc: Cannot write \"res.h\": %1\n").arg(qt_error_string(EPERM)));
    // The source could be replaced and the header could not; equal snapshots mean that the old
    // source came back and that no temporary file stayed.
    QCOMPARE(snapshot(dir), before);
}
#endif

void TestCli::depfile()
{
    // ./logo.png is a second spelling of a file already given, so it is listed once, as first
    // written. The space in "my notes.txt" is escaped with a backslash for Make.
    const Run run = marovexc(m_dir->path(), {"-o", "res.c", "--depfile", "res.d", "my notes.txt", "logo.png", "./logo.png"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("res.d"))),
             QByteArray("res.c: \\\n  my\\ notes.txt \\\n  logo.png\n"));

    // A folder's files and every folder walked, so that adding or removing
    // a file anywhere below makes the output older than a prerequisite.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("www/css/.cache")));
    writeFile(m_dir->filePath(QStringLiteral("www/css/site.css")), "css");
    writeFile(m_dir->filePath(QStringLiteral("www/css/.cache/x")), "x");
    const Run walked = marovexc(m_dir->path(), {"-o", "walked.c", "--depfile", "walked.d", "--table", "web", "www"});
    QCOMPARE(walked.exitCode, 0);
    // The files come first, then the folders walked. The dot folder .cache is neither walked nor
    // listed, and the file in it is missing from the list as well.
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("walked.d"))),
             QByteArray("walked.c: \\\n  www/css/site.css \\\n  www \\\n  www/css\n"));

    // A table with no files is an empty table.
    const Run empty = marovexc(m_dir->path(), {"-o", "empty.c", "--table", "web"});
    QCOMPARE(empty.exitCode, 0);
    // The run needs no input when a table is asked for, and the count in the header is then 0.
    QVERIFY(readFile(m_dir->filePath(QStringLiteral("empty.h"))).contains("#define web_count 0\n"));

    // Nothing at all is written when the conversion fails.
    const Run failed = marovexc(m_dir->path(), {"-o", "other.c", "--depfile", "other.d", "gone.bin"});
    QCOMPARE(failed.exitCode, 1);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("other.d"))));
}

// Two runs on the same output at once: whichever finishes last, its source
// and its header belong together, and no lock or temporary file is left.
void TestCli::concurrentRunsKeepPairsTogether()
{
    // A large and a small input make runs of different length, so the one started second can
    // overtake the first.
    writeFile(m_dir->filePath(QStringLiteral("big.bin")), randomBytes(3 * 1024 * 1024, 5));
    writeFile(m_dir->filePath(QStringLiteral("small.bin")), randomBytes(1024, 6));
    const QString source = m_dir->filePath(QStringLiteral("res.c"));
    const QString header = m_dir->filePath(QStringLiteral("res.h"));

    for (int round = 0; round < 20; ++round) {
        QProcess big;
        QProcess small;
        big.setWorkingDirectory(m_dir->path());
        small.setWorkingDirectory(m_dir->path());
        big.start(QStringLiteral(MAROVEXC), {"-o", "res.c", "big.bin"});
        small.start(QStringLiteral(MAROVEXC), {"-o", "res.c", "small.bin"});
        // The order of waiting does not matter: the small run goes on by itself while this one
        // waits for the big one.
        const Run bigRun = finished(big);
        const Run smallRun = finished(small);
        QVERIFY2(bigRun.exitCode == 0 && smallRun.exitCode == 0, qPrintable(bigRun.err + smallRun.err));

        // Which run won is not checked, since either may. One array must be declared, and the
        // source must define the same one.
        const Pair pair = readPair(source, header);
        QCOMPARE(pair.declared.size(), 1);
        QCOMPARE(pair.defined, pair.declared);
        // The extra literal is the trailing zero: a header saying 1024 needs a source with 1025. A
        // source from one run and a header from the other would fail here or on the name above.
        QCOMPARE(pair.literals.first(), pair.lengths.first() + 1);
    }
    // Hidden names are listed too, because temporary files of the program start with a dot.
    const QStringList left = QDir(m_dir->path()).entryList({QStringLiteral("res*"), QStringLiteral(".*")},
                                                            QDir::Files | QDir::Hidden);
    QCOMPARE(left, (QStringList{"res.c", "res.h"}));
}

// While another run holds the output's lock, a run converts but does not
// replace anything; it finishes as soon as the lock is free.
// A run behind another says so once, and waits while the other lives; then
// it removes what the other left.
void TestCli::runWaitsForTheLock()
{
    // The test plays the other run: it takes the folder's lock with the program's own class and
    // keeps it until unlock().
    FolderLock lock;
    QCOMPARE(lock.lock(enginePath(m_dir->path()), 0), FolderLock::Locked);

    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    process.start(QStringLiteral(MAROVEXC), {"-o", "res.c", "logo.png"});
    QByteArray err;
    // The condition is tried again and again while events are processed. Each try adds what has
    // arrived since the last one, so a message that comes in pieces is still put together.
    QTRY_VERIFY_WITH_TIMEOUT((err += process.readAllStandardError()).contains("\n"), 10000);
    QCOMPARE(err, "marovexc: waiting for another run writing to \"" + QFile::encodeName(m_dir->path()) + "\"\n");
    // The message alone would not prove that the run waits: it must still be alive, with neither
    // file written.
    QCOMPARE(process.state(), QProcess::Running);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("res.c"))));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("res.h"))));

    // What the holder leaves if it is killed now goes once the lock is taken.
    const QString abandoned = m_dir->filePath(QStringLiteral(".marovex-0badf00d.tmp"));
    // Written while the other run is already waiting, so it goes away only if that run cleans up
    // after it gets the lock and not just at its start.
    writeFile(abandoned, "left by a killed run");
    lock.unlock();
    const Run run = finished(process);
    QCOMPARE(run.exitCode, 0);
    // The waiting message was read above and is gone from the stream, so an empty rest means that
    // it was said once.
    QVERIFY(run.err.isEmpty());
    QVERIFY(readFile(m_dir->filePath(QStringLiteral("res.h"))).contains("#define _logo_png_length 10\n"));
    QVERIFY(!QFile::exists(abandoned));
}

#ifdef Q_OS_UNIX
// Other programs' locks on the folder are theirs: "flock build cmake --build
// build" must not make the run inside it wait.
void TestCli::otherProgramsLocksDoNotHoldARunUp()
{
    if (QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty())
        QSKIP("flock(1) is not installed");
    // flock keeps its lock on the folder while the command it starts is running. A run that took a
    // plain lock on the folder as a sign of another run would wait here for its own parent.
    const Run run = marovexcFromShell(m_dir->path(), QStringLiteral("exec flock -n . \"$M\" -o res.c logo.png"));
    QCOMPARE(run.exitCode, 0);
    // A passing exit code is not enough: a message about waiting would also mean that the foreign
    // lock was noticed.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
}

// A folder that its owner may write into but not list (mode 0300) takes a
// run as cp would: the lock needs no read permission. Needs root to act as
// another user.
void TestCli::writeOnlyOutputFolderWorks()
{
    const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    if (::geteuid() != 0 || runuser.isEmpty())
        QSKIP("needs root and runuser");
    QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/marovex-writeonly-XXXXXX"));
    QVERIFY(shared.isValid());
    // A temporary folder is closed to other users at first; nobody needs to pass through it to
    // reach the input, the program and out.
    QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    const QString input = shared.filePath(QStringLiteral("in.bin"));
    writeFile(input, "bytes");
    const QString out = shared.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkdir(out));
    QCOMPARE(::chown(QFile::encodeName(out).constData(), 65534, 65534), 0);
    // Write and search but no read: names can be created and opened in the folder, but not listed.
    QCOMPARE(::chmod(QFile::encodeName(out).constData(), 0300), 0);

    // The build folder may be where nobody cannot reach (under /root, 0700
    // on a fresh system): nobody runs a copy from the shared folder.
    const QString tool = shared.filePath(QStringLiteral("marovexc"));
    QVERIFY(QFile::copy(QStringLiteral(MAROVEXC), tool));
    QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));

    QProcess process;
    // No working folder is set, so the input and output are given by their full paths.
    process.start(runuser, {"-u", "nobody", "--", tool, "-o", out + QStringLiteral("/res.c"), input});
    const Run run = finished(process);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The input "bytes" has 5 characters. The test runs as root and can read the header in spite
    // of the folder's mode.
    QVERIFY(readFile(out + QStringLiteral("/res.h")).contains("#define _in_bin_length 5\n"));
}

// Where the new content needs a name from the start, a killed run leaves
// it; the next run removes it, but never one that a live run holds.
void TestCli::abandonedStagedFilesAreRemoved()
{
    // Three names that look alike: two have the eight hex digits that the program gives its
    // temporary files, the third does not and so belongs to the user.
    const QString abandoned = m_dir->filePath(QStringLiteral(".marovex-0badf00d.tmp"));
    const QString held = m_dir->filePath(QStringLiteral(".marovex-1234abcd.tmp"));
    const QString usersOwn = m_dir->filePath(QStringLiteral(".marovex-notes.tmp"));
    writeFile(abandoned, "left by a killed run");
    writeFile(held, "being written");
    writeFile(usersOwn, "the user's");
    QFile holder(held);
    QVERIFY(holder.open(QIODevice::ReadOnly));
    // The lock marks the file as in use by a live process. It lasts as long as holder is open, so
    // holder must outlive the run below.
    QCOMPARE(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);

    const Run run = marovexc(m_dir->path(), {"-o", "res.c", "logo.png"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!QFile::exists(abandoned));
    // This file differs from the abandoned one by its lock alone, which is therefore what must
    // decide, not the name or the age.
    QCOMPARE(readFile(held), QByteArray("being written"));
    QCOMPARE(readFile(usersOwn), QByteArray("the user's"));
}
#endif

// A file that happens to be called "<output>.lock" is the user's: it is
// never deleted, replaced or waited on, old or new.
void TestCli::filesNamedLikeALockAreTheUsers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("ageSeconds");

    // A file two minutes old could be taken for a stale lock and deleted, a new one for a live
    // lock and waited on; the rows cover both mistakes.
    QTest::newRow("old file beside the output") << QStringList{"-o", "res.c", "logo.png"} << 120;
    QTest::newRow("new file beside the output") << QStringList{"-o", "res.c", "logo.png"} << 0;
    // Here the file is an input as well, so deleting it would lose what the run was asked to
    // embed.
    QTest::newRow("the input") << QStringList{"-o", "res.c", "res.c.lock"} << 120;
}

void TestCli::filesNamedLikeALockAreTheUsers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, ageSeconds);

    const QString userFile = m_dir->filePath(QStringLiteral("res.c.lock"));
    writeFile(userFile, "precious\n");
    {
        // The inner block closes the file before the run starts. Its time is set after the content
        // is written, as writing would make it new again.
        QFile file(userFile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds),
                                 QFileDevice::FileModificationTime));
    }
    const Run run = marovexc(m_dir->path(), arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(readFile(userFile), QByteArray("precious\n"));
}

// Any name the file system takes, up to 255 bytes, works on the first run
// and on every later one, with no name left beside it.
void TestCli::longOutputNamesWorkOnEveryRun_data()
{
    // Lengths of the whole file name in bytes, ending included. 255 is the limit of common Linux
    // file systems, where a name made by adding anything to the output's could not be created.
    QTest::addColumn<int>("length");

    QTest::newRow("238") << 238;
    QTest::newRow("250") << 250;
    QTest::newRow("255") << 255;
}

void TestCli::longOutputNamesWorkOnEveryRun()
{
    QFETCH(int, length);

    QDir dir(m_dir->path());
    QVERIFY(dir.mkdir(QStringLiteral("long")));
    // The two characters of ".c" count too: for 255 there are 253 letters before them. The
    // header's name is equally long.
    const QString output = QStringLiteral("long/") + QString(length - 2, QLatin1Char('o')) + QStringLiteral(".c");
    // The first run creates the files and the later ones replace them. Changing the format for the
    // middle run changes the source each time, so there is always something to replace.
    for (int run = 0; run < 3; ++run) {
        const Run result = marovexc(m_dir->path(), {"-o", output, "--format", run == 1 ? "string" : "array", "logo.png"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    }
    // One source and one header; hidden files count as well, so a lock or temporary file left
    // behind would make it more.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("long"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
    QVERIFY(readFile(m_dir->filePath(output)).startsWith("const unsigned char _logo_png[]"));
}

// A run killed at any moment leaves no lock file, and the previous pair
// intact until the new one replaces it. The new content gets a name in the
// folder only for the moment between its link and its rename; a run killed
// right then leaves it under its hidden name, and the next run removes it.
void TestCli::killedRunsLeaveNothingBehind()
{
    writeFile(m_dir->filePath(QStringLiteral("big.bin")), randomBytes(8 * 1024 * 1024, 7));
    // Makes the earlier pair that a killed run has to leave whole.
    QVERIFY(marovexc(m_dir->path(), {"-o", "res.c", "logo.png"}).exitCode == 0);
    const QMap<QString, QByteArray> before = snapshot(m_dir->path());
    const QRegularExpression staged(QStringLiteral("^\\.marovex-[0-9a-f]{8}\\.tmp$"));

    // Kills the run a little later in each round, from 0 to 190 ms, to reach different stages of
    // its work. The rounds end early once one has shown something final.
    for (int delayMs = 0; delayMs < 200; delayMs += 10) {
        QProcess process;
        process.setWorkingDirectory(m_dir->path());
        process.start(QStringLiteral(MAROVEXC), {"-o", "res.c", "big.bin"});
        QVERIFY(process.waitForStarted());
        QThread::msleep(ulong(delayMs));
        process.kill();
        process.waitForFinished();
        if (process.exitStatus() == QProcess::NormalExit)
            break; // finished before the kill: later delays show nothing new
        QMap<QString, QByteArray> after = snapshot(m_dir->path());
        // Only names of the program's own temporary form are set aside; any other new name, such
        // as a lock file, makes the comparison of names below fail.
        const QStringList left = after.keys().filter(staged);
        for (const QString &name : left)
            after.remove(name);
        QCOMPARE(after.keys(), before.keys());
        // The rare case of a run killed between link and rename. The next run must bring the
        // folder back to its first set of names, and there is no need to kill another.
        if (!left.isEmpty()) {
            QCOMPARE(marovexc(m_dir->path(), {"-o", "res.c", "logo.png"}).exitCode, 0);
            QCOMPARE(snapshot(m_dir->path()).keys(), before.keys());
            break;
        }
        // The two files are judged one by one, since a kill between their replacements can leave a
        // new source beside the old header. The loop ends here because later rounds could no
        // longer be compared with the first snapshot.
        if (after != before) {
            // Killed during or after the replacement: each file is whole,
            // the previous content or the new.
            QVERIFY(after.value(QStringLiteral("res.h")) == before.value(QStringLiteral("res.h"))
                    || after.value(QStringLiteral("res.h")).contains("#define _big_bin_length 8388608\n"));
            QVERIFY(after.value(QStringLiteral("res.c")) == before.value(QStringLiteral("res.c"))
                    || after.value(QStringLiteral("res.c")).contains("_big_bin[]"));
            break;
        }
    }
}

#ifdef Q_OS_LINUX
// On a file system without O_TMPFILE (FUSE: bindfs) the new content has a
// hidden name while it is written, which a killed run leaves; the next run
// in that folder removes it.
void TestCli::killedRunsOnFuseAreCleanedUp()
{
    const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
    const QString fusermount = QStandardPaths::findExecutable(QStringLiteral("fusermount"));
    if (::geteuid() != 0 || bindfs.isEmpty() || fusermount.isEmpty() || !QFile::exists(QStringLiteral("/dev/fuse")))
        QSKIP("needs root, bindfs and /dev/fuse");
    QDir(m_dir->path()).mkdir(QStringLiteral("real"));
    QDir(m_dir->path()).mkdir(QStringLiteral("fuse"));
    const QString mounted = m_dir->filePath(QStringLiteral("fuse"));
    // From here on, what is written under fuse lands in real, but passes through the FUSE file
    // system on the way.
    if (QProcess::execute(bindfs, {m_dir->filePath(QStringLiteral("real")), mounted}) != 0)
        QSKIP("bindfs could not mount here");
    // Runs on every way out, including a failed check or a skip, so the mount is gone before
    // init() or the end of the tests deletes the folder.
    const auto unmount = qScopeGuard([&] { QProcess::execute(fusermount, {QStringLiteral("-u"), mounted}); });
    // 64 MiB keep the run busy long enough to be caught while it writes.
    writeFile(mounted + QStringLiteral("/big.bin"), randomBytes(64 * 1024 * 1024, 3));
    // Lists the temporary files present at the moment of the call; the test asks for them before
    // the kill, after it and after the next run.
    const auto hidden = [&] {
        return QDir(mounted).entryList({QStringLiteral(".marovex-*.tmp")}, QDir::Files | QDir::Hidden);
    };

    QProcess process;
    process.setWorkingDirectory(mounted);
    process.start(QStringLiteral(MAROVEXC), {"-o", "res.c", "big.bin"});
    QVERIFY(process.waitForStarted());
    // Stops waiting when the hidden file appears, or when the run has ended first, which the test
    // below turns into a skip.
    QTRY_VERIFY_WITH_TIMEOUT(!hidden().isEmpty() || process.state() != QProcess::Running, 20000);
    process.kill();
    process.waitForFinished();
    if (process.exitStatus() == QProcess::NormalExit)
        QSKIP("the run finished before it could be killed");
    // The killed run must really have left its file, or the clean-up below would have nothing to
    // show.
    QVERIFY(!hidden().isEmpty());

    // A small input from outside the mount, written under the same output name; the abandoned file
    // has to go although this run did not make it.
    const Run run = marovexc(mounted, {"-o", "res.c", "../logo.png"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(hidden(), QStringList());
    QVERIFY(readFile(mounted + QStringLiteral("/res.h")).contains("_logo_png_length"));
}
#endif

// What includes the header is rebuilt only when the header changes: new
// bytes of the same size change the source alone.
void TestCli::headerUntouchedWhenOnlyBytesChange()
{
    const QString header = m_dir->filePath(QStringLiteral("res.h"));
    QCOMPARE(marovexc(m_dir->path(), {"-o", "res.c", "logo.png"}).exitCode, 0);
    // An hour back, so that any rewriting of the header shows in its time, however coarse the file
    // system's clock is.
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-3600);
    {
        QFile file(header);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
    }

    // Ten bytes as before, so the length in the header stays 10 and only the source has new
    // content.
    writeFile(m_dir->filePath(QStringLiteral("logo.png")), "0123456789");
    QCOMPARE(marovexc(m_dir->path(), {"-o", "res.c", "logo.png"}).exitCode, 0);
    // 0x30 and 0x31 are '0' and '1', the start of the new content: the source was written even
    // though the header was not.
    QVERIFY(readFile(m_dir->filePath(QStringLiteral("res.c"))).contains("0x30,0x31"));
    QCOMPARE(QFileInfo(header).lastModified(), past);

    // One byte less changes the length macro to 9, and now the header must be written.
    writeFile(m_dir->filePath(QStringLiteral("logo.png")), "012345678");
    QCOMPARE(marovexc(m_dir->path(), {"-o", "res.c", "logo.png"}).exitCode, 0);
    QVERIFY(readFile(header).contains("#define _logo_png_length 9\n"));
    QVERIFY(QFileInfo(header).lastModified() > past);
}

void TestCli::helpAndVersion()
{
    const Run help = marovexc(m_dir->path(), {"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.startsWith(QLatin1String("Usage: marovexc [options] FILE...\n")), qPrintable(help.out));
    // Qt wraps the descriptions; a line break of our own would stand out.
    for (const QString &line : help.out.split(QLatin1Char('\n')))
        QVERIFY2(line.trimmed() != QLatin1String("Make and Ninja"), qPrintable(help.out));
    // Samples of what the help must explain: options, formats, the names it generates and the
    // compilers' needs. On a failure the missing text is printed.
    for (const char *documented : {"-o, --output", "--depfile", "--format", "incbin", "MSVC 2022", "_length", "zero byte", ".h", "extern \"C\""})
        QVERIFY2(help.out.contains(QLatin1String(documented)), documented);

    const Run version = marovexc(m_dir->path(), {"--version"});
    QCOMPARE(version.exitCode, 0);
    // Leaves the rest of the version open, so that it can change without touching this test as
    // long as it starts with 0.
    QVERIFY(version.out.startsWith(QLatin1String("marovexc 0.")));
}

// The manual page covers every option --help lists, every format and every
// exit code, and both pages render.
void TestCli::manualPagesAgreeWithTheHelp()
{
    const Run help = marovexc(m_dir->path(), {"--help"});
    QCOMPARE(help.exitCode, 0);
    // Reads the page's source from the source tree, not an installed page that could be older.
    const QString page = QString::fromUtf8(readFile(QStringLiteral(MAROVEX_SOURCE_DIR "/man/marovexc.1")));
    QVERIFY(page.startsWith(QLatin1String(".TH MAROVEXC 1")));

    // The text before the list of options is cut off, so that an option mentioned there is not
    // counted.
    const QString options = help.out.mid(help.out.indexOf(QLatin1String("Options:")));
    // An option line starts with two spaces, perhaps a short form such as "-o, ", and then the
    // long one. The multi-line option lets ^ match at the start of each line.
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("^  (-\\w, )?(--[a-z-]+)"), QRegularExpression::MultilineOption).globalMatch(options);
    int count = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Takes the short form without its ", ", so that "-o, " gives "-o", and then the long
        // form; an option without a short form gives an empty text, which is passed over.
        for (const QString &option : {match.captured(1).chopped(match.captured(1).isEmpty() ? 0 : 2), match.captured(2)}) {
            if (option.isEmpty())
                continue;
            ++count;
            // The page writes a minus as "\-", so --depfile has to be looked for as "\-\-depfile".
            const QString roff = QString(option).replace(QLatin1Char('-'), QLatin1String("\\-"));
            QVERIFY2(page.contains(roff), qPrintable(option));
        }
    }
    // Short and long forms count separately, so "-o, --output" makes two. The number guards
    // against a pattern that matches too little, and must be changed along with the options.
    QCOMPARE(count, 23);
    for (const char *term : {".B array", ".B string", ".B incbin", ".SH EXIT STATUS", ".B 0", ".B 1", ".B 2",
                             ".SH EXAMPLES", ".SH NAMING", ".SH DEPENDENCY FILE", "_length"})
        QVERIFY2(page.contains(QLatin1String(term)), term);

    const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
    // The checks of the text above have run by now; without man only the rendering is left out.
    if (man.isEmpty())
        QSKIP("man is not installed");
    for (const char *name : {"marovexc.1", "marovex.1"}) {
        QProcess render;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A fixed width keeps the layout, and with it any warnings about lines, from depending on
        // the terminal.
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        render.setProcessEnvironment(environment);
        // --warnings has the formatter's complaints printed on the error stream, which must be
        // empty below; -l takes a file by its path instead of searching for an installed page.
        render.start(man, {QStringLiteral("--warnings"), QStringLiteral("-l"),
                           QStringLiteral(MAROVEX_SOURCE_DIR "/man/") + QLatin1String(name)});
        const Run rendered = finished(render);
        QCOMPARE(rendered.exitCode, 0);
        QVERIFY2(rendered.err.isEmpty(), qPrintable(rendered.err));
        QVERIFY(rendered.out.contains(QLatin1String("SEE ALSO")));
    }
}

// Gives the tests a QCoreApplication, which is enough for processes and events and needs no
// display. The moc file is included after it because the class with Q_OBJECT is declared in this
// source and not in a header.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"


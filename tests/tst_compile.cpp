/*
 * Converts sample files with the engine and proves the results by building them with real
 * toolchains. The helpers in the first unnamed namespace produce the sample files, write small C
 * and C++ programs as text and run external tools, reporting a failure as a non-empty string. A
 * test fetches its row, skips when a tool it looked up is absent, converts into a temporary
 * folder, compiles, links, and then runs the program or inspects the object. The sample list is
 * rebuilt on every call, so what a test writes to disk and what it later expects agree only while
 * that list is deterministic.
 */
#include "EngineCalls.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace marovex;

namespace {

// One sample file. The same entry drives the file on disk, the calls in the generated programs and
// the expected output, so changing one changes all three together.
struct Asset
{
    // Goes unescaped into a C string literal in checker(), so a name with a double quote or a
    // backslash would break that program.
    QString name;
    QByteArray identifier; // as the generated code must spell it
    QByteArray bytes;
    // Makes checker() add a checkString() call for this entry. Set it only for contents without a
    // zero byte, since a C string would end there.
    bool text = false;
};

// Gives 512 bytes: the values 0 to 255 in order, twice over. Zero bytes stand at offsets 0 and
// 256, so code that stops at a zero byte loses nearly everything.
QByteArray everyByteValue()
{
    QByteArray bytes;
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int value = 0; value < 256; ++value)
        bytes += char(value);
    // The second copy makes 255 be followed by 0 and gives the zero byte a neighbour on both
    // sides.
    return bytes + bytes;
}

// File names as real projects have them, each with the identifier it must
// get, and contents that cover the awkward cases: empty, one byte, every
// byte value, bytes that look like escapes and trigraphs, a text usable as a
// C string, and more than a megabyte.
QList<Asset> assets()
{
    // An identifier is "_" plus the name, with a "_" for each character that is not kept:
    // "logo(1).png" gives "_logo_1__png", where ")" and "." leave one each. Identifiers must
    // differ from one another, as they end up in one program. randomBytes() has to return the same
    // bytes for the same arguments, because the files are written from one call of this function
    // and their fingerprints taken from another. In the escapes entry the literals are split after
    // \x01 and \x7f so that the digit that follows is not read as part of the escape.
    return {
        {QStringLiteral("DejaVuSans-Bold.ttf"), "_DejaVuSans_Bold_ttf", everyByteValue()},
        {QStringLiteral("my logo.png"), "_my_logo_png", "Hello, Marovex!\n\tA second line.\n", true},
        {QStringLiteral("logo(1).png"), "_logo_1__png", QByteArray()},
        {QStringLiteral("a+b.txt"), "_a_b_txt", randomBytes((1 << 20) + 3, 2)},
        {QStringLiteral("escapes.txt"), "_escapes_txt",
         "?\?/ ?\?= ?\?' \"quoted\" \\x41BCDEF \\0123 \\n \\u00e9 \x01" "0\x7f" "7 end?", true},
        {QStringLiteral("data@2x.png"), "_data_2x_png", randomBytes(21, 3)},
        {QStringLiteral("x~.bak"), "_x__bak", "~"},
        {QStringLiteral("one byte"), "_one_byte", QByteArray(1, '\0')},
        {QStringLiteral("-x.png"), "__x_png", "-"},
        {QStringLiteral("图标.png"), "_图标_png", "icon", true},
        {QStringLiteral("é.png"), "_é_png", QByteArray("\xc3\xa9", 2)},
        {QStringLiteral("1.png"), "_1_png", "1"},
        {QStringLiteral("LICENSE"), "_LICENSE", "Permission is granted.\n", true},
        {QStringLiteral("a,b=c;d#e{f}'g'.bin"), "_a_b_c_d_e_f__g__bin", "code?"},
    };
}

// Runs a program in dir; returns its output on failure, an empty string on success.
QString run(const QString &dir, const QString &program, const QStringList &arguments,
            QByteArray *output = nullptr)
{
    // A failure text starts with the program's name and is therefore not empty, which is what lets
    // callers use emptiness as success.
    QProcess process;
    process.setWorkingDirectory(dir);
    // Without an output buffer both channels are merged, so a compiler's messages end up in the
    // failure text in the order they were printed. With a buffer, standard error stays apart, so
    // that a tool's warnings do not mix with the text the caller parses.
    if (!output)
        process.setProcessChannelMode(QProcess::MergedChannels);
    // The arguments go to the program as a list, without a shell, so spaces, quotes and "$ORIGIN"
    // arrive unchanged.
    process.start(program, arguments);
    // This is false after two minutes and also when the program could not be started;
    // errorString() tells the two apart. The exit status below has no meaning in either case.
    if (!process.waitForFinished(120000))
        return program + QLatin1String(": did not finish: ") + process.errorString();
    const QByteArray printed = process.readAllStandardOutput();
    // Filled before the exit status is looked at, so the caller gets what was printed even when
    // the program failed.
    if (output)
        *output = printed;
    // The status is tested first because the exit code of a crashed process is not valid. The
    // standard error appended below is empty when the channels were merged.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))
            + QLatin1String(" failed:\n") + QString::fromLocal8Bit(printed)
            + QString::fromLocal8Bit(process.readAllStandardError());
    }
    return {};
}

// Runs each step in turn; returns the first failure, or an empty string.
QString runAll(const QString &dir, const QList<QPair<QString, QStringList>> &steps)
{
    // Later steps use the files that earlier ones write, such as the link that needs res.o, so
    // going on after a failure would only hide its cause.
    for (const auto &step : steps) {
        const QString failure = run(dir, step.first, step.second);
        if (!failure.isEmpty())
            return failure;
    }
    return {};
}

QString findProgram(const QStringList &names)
{
    // The order of the names is the order of preference, and names with a version serve where the
    // plain one is absent. The result is a full path, or empty when none is found.
    for (const QString &name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// Writes the assets into dir and converts them into output; fails the
// calling test when that does not work.
void convertAssets(const QString &dir, const QString &output, OutputFormat format = OutputFormat::Array)
{
    // QVERIFY2 returns from this function only, not from the test that called it. Callers
    // therefore check QTest::currentTestFailed() right after the call and return, or they would go
    // on to compile a file that may not exist.
    QStringList inputs;
    for (const Asset &asset : assets()) {
        // The file lands in dir itself, so a program that runs there can open it by its bare name.
        inputs << QDir(dir).filePath(asset.name);
        writeFile(inputs.last(), asset.bytes);
    }
    TestOptions options;
    options.format = format;
    QString error;
    // The source and its header are written beside the assets, where the generated programs
    // include "res.h".
    QVERIFY2(convertPaths(inputs, QDir(dir).filePath(output), options, &error), qPrintable(error));
}

// A program that includes the source itself, where the arrays' full type is
// known: each is its file's size plus the trailing zero byte.
QByteArray sizeChecker(const QString &output)
{
    // The output is included as source, so the program must be built in the output's language and
    // linked without res.o, which would define the arrays a second time.
    QByteArray program = "#include \"res.h\"\n#include \"" + output.toUtf8() + "\"\n\nint main(void)\n{\n"
                         "    int failures = 0;\n";
    // A line adds 1 when sizeof differs from the length plus one: for the four bytes "icon" the
    // length is 4 and sizeof must be 5. With 14 assets the exit code stays far below 256, where it
    // would wrap to 0 on Unix.
    for (const Asset &asset : assets())
        program += "    failures += sizeof " + asset.identifier + " != " + asset.identifier + "_length + 1;\n";
    return program + "    return failures;\n}\n";
}

// Used for the names of test rows, which must differ between formats so that a failing row can be
// told from the others.
const char *formatName(OutputFormat format)
{
    switch (format) {
    case OutputFormat::String:
        return "string";
    case OutputFormat::Incbin:
        return "incbin";
    case OutputFormat::Coff:
        return "coff";
    // Leaves the switch for the return below, which also gives the function a value on a path that
    // matches no case. Without a default label, compilers can still warn about an enumerator that
    // is not listed.
    case OutputFormat::Array:
        break;
    }
    return "array";
}

// A program that checks every array against its file through the header.
QByteArray checker()
{
    // The program must run in the folder of the assets, since it is given their names without a
    // path.
    QByteArray program = "#include \"check_array.h\"\n#include \"res.h\"\n\n"
                         "int main(void)\n{\n    int failures = 0;\n";
    // For "1.png" this builds check("1.png", _1_png, _1_png_length). The tail of the call is
    // shared with checkString(), which is added for text entries.
    for (const Asset &asset : assets()) {
        const QByteArray call = '"' + asset.name.toUtf8() + "\", " + asset.identifier + ", "
            + asset.identifier + "_length);\n";
        program += "    failures += check(" + call;
        if (asset.text)
            program += "    failures += checkString(" + call;
    }
    return program + "    return failures;\n}\n";
}

// A unit that only refers to every array and length, for compilers whose
// headers are not at hand.
QByteArray referrer()
{
    // Includes nothing but res.h, and uses every array so that the compiler has to leave an
    // undefined symbol for it in the object. Reading element 0 is valid even for the empty file,
    // whose array still holds the trailing zero.
    QByteArray unit = "#include \"res.h\"\n\nunsigned long long sum(void)\n{\n"
                      "    unsigned long long total = 0;\n";
    for (const Asset &asset : assets())
        unit += "    total += " + asset.identifier + "[0] + " + asset.identifier + "_length;\n";
    return unit + "    return total;\n}\n";
}

// FNV-1a over the bytes, the same in the test and in the checked program.
quint64 fingerprint(const QByteArray &bytes)
{
    // An empty input returns this starting value unchanged. The constants are repeated in the
    // programs that summaryProgram(), freestandingChecker() and tableFindsEveryFile() write, and
    // must be changed together with them.
    quint64 hash = 14695981039346656037ULL;
    // The cast matters where char is signed: a byte such as 0xFF would otherwise be extended to 64
    // one bits and change the whole hash. The multiplication wraps modulo 2^64, as unsigned long
    // long does in the generated programs.
    for (const char byte : bytes)
        hash = (hash ^ uchar(byte)) * 1099511628211ULL;
    return hash;
}

// A program that prints each array's length, fingerprint and trailing byte,
// one line each; for targets whose file names the checker cannot open.
QByteArray summaryProgram()
{
    // The printed line has to match expectedSummary() character for character. Reading
    // bytes[length] is in bounds because of the trailing zero, which is printed as a number.
    QByteArray program = "#include <stdio.h>\n#include \"res.h\"\n\n"
                         "static void summary(const unsigned char *bytes, unsigned long long length)\n{\n"
                         "    unsigned long long hash = 14695981039346656037ULL, i;\n"
                         "    for (i = 0; i < length; ++i)\n"
                         "        hash = (hash ^ bytes[i]) * 1099511628211ULL;\n"
                         "    printf(\"%llu %llu %d\\n\", length, hash, bytes[length]);\n}\n\n"
                         "int main(void)\n{\n";
    // The lines follow the order of assets(), as those of expectedSummary() do, so the two texts
    // can be compared as a whole.
    for (const Asset &asset : assets())
        program += "    summary(" + asset.identifier + ", " + asset.identifier + "_length);\n";
    return program + "    return 0;\n}\n";
}

// A freestanding C++ program for the MSVC ABI that checks every array's
// length, bytes, trailing zero and alignment, and exits with the number of
// failures; it needs nothing from Windows but ExitProcess.
QByteArray freestandingChecker(int alignment)
{
    // There is no C runtime here: start() is the entry point the linker is told to use, and
    // ExitProcess is declared by hand instead of through a Windows header. The linker then needs
    // an import library that provides it.
    QByteArray program = "#include \"res.h\"\n\n"
                         "extern \"C\" __declspec(dllimport) void __stdcall ExitProcess(unsigned);\n\n"
                         "static unsigned wrong(const unsigned char *bytes, unsigned long long length,\n"
                         "                      unsigned long long expectedLength, unsigned long long expectedHash)\n{\n"
                         "    unsigned long long hash = 14695981039346656037ULL;\n"
                         "    for (unsigned long long i = 0; i < length; ++i)\n"
                         "        hash = (hash ^ bytes[i]) * 1099511628211ULL;\n"
                         "    return length != expectedLength || hash != expectedHash || bytes[length] != 0\n"
                         "        || reinterpret_cast<unsigned long long>(bytes) % " + QByteArray::number(alignment) + " != 0;\n}\n\n"
                         "extern \"C\" void start()\n{\n    unsigned failures = 0;\n";
    // Sizes and fingerprints are compiled in as constants, so the program opens no file and prints
    // nothing. A call of wrong() adds 0 or 1, which makes the exit code the number of bad arrays,
    // at most 14.
    for (const Asset &asset : assets()) {
        program += "    failures += wrong(" + asset.identifier + ", " + asset.identifier + "_length, "
            + QByteArray::number(asset.bytes.size()) + "ULL, " + QByteArray::number(fingerprint(asset.bytes)) + "ULL);\n";
    }
    return program + "    ExitProcess(failures);\n}\n";
}

// Runs a Windows program under Wine; returns its exit code, or -1 when it
// did not finish.
int runUnderWine(const QString &wine, const QString &program, QByteArray *output = nullptr)
{
    // A crash also gives -1, so callers can tell it from the count of failures that the program
    // returns.
    QProcess process;
    process.setWorkingDirectory(QFileInfo(program).path());
    // setProcessEnvironment() replaces the whole environment, so it starts from a copy of the
    // current one; Wine would otherwise lose HOME and PATH. The added variable turns off Wine's
    // debug messages.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    process.setProcessEnvironment(environment);
    process.start(wine, {program});
    // The limit is five minutes, against two in run(), as a first start of Wine also has to set up
    // its prefix.
    if (!process.waitForFinished(300000))
        return -1;
    // The Windows C runtime writes "\r\n" for "\n" on standard output, while the expected text has
    // plain line feeds.
    if (output)
        *output = process.readAllStandardOutput().replace("\r\n", "\n");
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray expectedSummary()
{
    // A line is the size, the fingerprint and the trailing byte, which must be 0. The empty file
    // gives "0 14695981039346656037 0", the hash's starting value.
    QByteArray lines;
    for (const Asset &asset : assets())
        lines += QByteArray::number(asset.bytes.size()) + ' ' + QByteArray::number(fingerprint(asset.bytes)) + " 0\n";
    return lines;
}

QSet<QByteArray> symbols(const QByteArray &nmOutput)
{
    // nm prints "address type name" for a defined symbol and "U name" for an undefined one. The
    // last field is the name in both, so one parser serves both lists.
    QSet<QByteArray> names;
    for (const QByteArray &line : nmOutput.split('\n')) {
        // split() returns at least one field, so last() is valid even for a blank line. That field
        // would be an empty string, and the test below keeps it out of the set, where it would
        // count as a symbol.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (!line.trimmed().isEmpty())
            names.insert(fields.last());
    }
    return names;
}

} // namespace

// Test data columns store their values by meta type, so addColumn() and QFETCH need these
// declarations for the two enums. The macro specialises a template and has to stand outside any
// namespace, before the first use of the type in a column.
Q_DECLARE_METATYPE(OutputFormat)
Q_DECLARE_METATYPE(CoffMachine)

// The generated files compile and link with the system's compilers, from C
// and from C++, whatever the files are called, and the program sees exactly
// the bytes of the files they came from.
class TestCompile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the private slots through moc and runs them in this order. For a slot with a
    // partner ending in "_data", it calls the partner first and then the slot once per row; the
    // others run once.
    void roundTrip_data();
    void roundTrip();
    void incbinInSharedLibrary_data();
    void incbinInSharedLibrary();
    void msvcAbiLinkage_data();
    void msvcAbiLinkage();
    void incbinRefusesMsvc();
    void incbinUnderSccacheFollowsTheContent();
    void incbinReadsTheMeasuredFile_data();
    void incbinReadsTheMeasuredFile();
    void incbinDropsUnusedArrays_data();
    void incbinDropsUnusedArrays();
    void incbinBuildsWithMinGW_data();
    void incbinBuildsWithMinGW();
    void everyKeptCharacterCompiles_data();
    void everyKeptCharacterCompiles();
    void arraysGoWhereTheyAreAsked_data();
    void arraysGoWhereTheyAreAsked();
    void linkerScriptCollectsTheSection_data();
    void linkerScriptCollectsTheSection();
    void placementForMsvc_data();
    void placementForMsvc();
    void tableFindsEveryFile_data();
    void tableFindsEveryFile();
    void coffObjectLinksAndRuns_data();
    void coffObjectLinksAndRuns();
    void coffObjectForEveryMachine_data();
    void coffObjectForEveryMachine();
};

// Builds 30 rows: three formats, two toolchains and five uses.
void TestCompile::roundTrip_data()
{
    // The names and types given here must match the QFETCH lines of the test, which looks the
    // columns up by name at run time.
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QString>("cCompiler");
    QTest::addColumn<QString>("cppCompiler");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("cppConsumer");

    const QList<QPair<QString, QString>> toolchains = {{"cc", "c++"}, {"clang", "clang++"}};
    // The second value tells whether the consumer is C++. GCC and Clang take a file ending in a
    // capital ".C" for C++, so this spelling checks that the engine judges it likewise.
    const QList<QPair<QString, bool>> uses = {
        {"res.c", false}, {"res.c", true}, {"res.cpp", false}, {"res.cpp", true}, {"res.C", true}};
    for (const OutputFormat format : {OutputFormat::Array, OutputFormat::String, OutputFormat::Incbin}) {
        for (const auto &toolchain : toolchains) {
            for (const auto &use : uses) {
                QTest::addRow("%s, %s, %s, used from %s", formatName(format), qPrintable(toolchain.first),
                              qPrintable(use.first), use.second ? "C++" : "C")
                    << format << toolchain.first << toolchain.second << use.first << use.second;
            }
        }
    }
}

// Compiles the generated source and a consumer in their own languages, links the two objects and
// runs the result. The C++ driver does the linking in every row, since either object may be C++
// and it links C objects as well.
void TestCompile::roundTrip()
{
    QFETCH(OutputFormat, format);
    QFETCH(QString, cCompiler);
    QFETCH(QString, cppCompiler);
    QFETCH(QString, output);
    QFETCH(bool, cppConsumer);

    const QString cPath = QStandardPaths::findExecutable(cCompiler);
    const QString cppPath = QStandardPaths::findExecutable(cppCompiler);
    if (cPath.isEmpty() || cppPath.isEmpty())
        QSKIP("this toolchain is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    convertAssets(dir.path(), output, format);
    // A QVERIFY that failed inside convertAssets() did not end this function, so it has to return
    // here.
    if (QTest::currentTestFailed())
        return;
    // checker() includes this header, so a copy must lie beside the generated main file.
    QVERIFY(QFile::copy(QStringLiteral(MAROVEX_SOURCE_DIR "/tests/data/check_array.h"),
                        dir.filePath(QStringLiteral("check_array.h"))));
    const QString consumer = cppConsumer ? QStringLiteral("main.cpp") : QStringLiteral("main.c");
    writeFile(dir.filePath(consumer), checker());

    const QStringList strict = {"-Wall", "-Wextra", "-Werror", "-pedantic"};
    const QStringList cFlags = strict + QStringList{"-std=c99"};
    const QStringList cppFlags = strict + QStringList{"-std=c++11"};
    // The engine's own rule decides the compiler, so the source is built in the language it was
    // generated for. With res.cpp and a C consumer, c++ compiles res.cpp and cc compiles main.c.
    const bool cppOutput = isCppOutput(enginePath(output));
    const QString outputCompiler = cppOutput ? cppPath : cPath;
    const QStringList outputFlags = cppOutput ? cppFlags : cFlags;

    // Compiled apart and linked, so the arrays must have external linkage
    // under the names the header declares.
    QList<QPair<QString, QStringList>> steps = {
        {outputCompiler, outputFlags + QStringList{"-c", output, "-o", "res.o"}},
        {cppConsumer ? cppPath : cPath, (cppConsumer ? cppFlags : cFlags) + QStringList{"-c", consumer, "-o", "main.o"}},
        {cppPath, {"res.o", "main.o", "-o", "check"}},
        {dir.filePath(QStringLiteral("check")), {}},
    };
    // Incbin is left out because its arrays come from the assembler, which leaves the compiler no
    // complete type for sizeof to measure.
    if (format != OutputFormat::Incbin) {
        const QString sizes = cppOutput ? QStringLiteral("sizes.cpp") : QStringLiteral("sizes.c");
        writeFile(dir.filePath(sizes), sizeChecker(output));
        // sizes is built on its own, without res.o, since it already contains the generated
        // source.
        steps << qMakePair(outputCompiler, outputFlags + QStringList{sizes, "-o", "sizes"})
              << qMakePair(dir.filePath(QStringLiteral("sizes")), QStringList());
    }
    // One call runs everything, and the text of the first failing step becomes the test's message.
    const QString failure = runAll(dir.path(), steps);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Position-independent code in a shared library takes the assembler's
// symbols like any others, and so does a path with spaces and quotes.
void TestCompile::incbinInSharedLibrary_data()
{
    QTest::addColumn<QString>("compiler");
    QTest::newRow("gcc") << "cc";
    QTest::newRow("clang") << "clang";
}

// Builds the arrays into libres.so and uses them from a program that is linked against it, so the
// symbols must be exported and resolved at load time.
void TestCompile::incbinInSharedLibrary()
{
    QFETCH(QString, compiler);
    const QString compilerPath = QStandardPaths::findExecutable(compiler);
    if (compilerPath.isEmpty())
        QSKIP("this compiler is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The quotes and the backslash are special in C strings and in assembler strings alike, and
    // the path of the included file has to survive both.
    const QString folder = dir.filePath(QStringLiteral("odd \"folder\" \\ name"));
    QVERIFY(QDir().mkpath(folder));
    // Sources, assets and the build's working directory all lie in the odd folder, so the compiler
    // is given bare file names and the odd path comes from the generated source.
    convertAssets(folder, QStringLiteral("res.c"), OutputFormat::Incbin);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QFile::copy(QStringLiteral(MAROVEX_SOURCE_DIR "/tests/data/check_array.h"),
                        QDir(folder).filePath(QStringLiteral("check_array.h"))));
    writeFile(QDir(folder).filePath(QStringLiteral("main.c")), checker());

    // The dynamic loader replaces $ORIGIN with the folder of the program, so check finds libres.so
    // without LD_LIBRARY_PATH. The library has to be built first, as the second step links against
    // it.
    const QList<QPair<QString, QStringList>> steps = {
        {compilerPath, {"-fPIC", "-shared", "-Wall", "-Werror", "res.c", "-o", "libres.so"}},
        {compilerPath, {"-Wall", "-Werror", "main.c", "-L.", "-lres", "-Wl,-rpath,$ORIGIN", "-o", "check"}},
        {QDir(folder).filePath(QStringLiteral("check")), {}},
    };
    const QString failure = runAll(folder, steps);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Eight rows: two formats, two output languages and two consumer languages. Incbin has none,
// because its source refuses this kind of compiler, which incbinRefusesMsvc() checks.
void TestCompile::msvcAbiLinkage_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("cppConsumer");

    for (const OutputFormat format : {OutputFormat::Array, OutputFormat::String}) {
        for (const char *output : {"res.c", "res.cpp"}) {
            for (const bool cppConsumer : {false, true}) {
                QTest::addRow("%s, %s, used from %s", formatName(format), output, cppConsumer ? "C++" : "C")
                    << format << output << cppConsumer;
            }
        }
    }
}

// MSVC mangles the names of C++ variables, which GCC and Clang on Linux do
// not. clang-cl compiles for that ABI without Windows: every name the
// consumer refers to must be one that the output defines.
void TestCompile::msvcAbiLinkage()
{
    QFETCH(OutputFormat, format);
    QFETCH(QString, output);
    QFETCH(bool, cppConsumer);

    // Compiling and listing symbols is enough here: nothing is linked, so neither a Windows linker
    // nor its libraries are needed.
    const QString clangCl = findProgram({"clang-cl", "clang-cl-19", "clang-cl-14"});
    const QString nm = findProgram({"llvm-nm", "llvm-nm-19", "llvm-nm-14"});
    if (clangCl.isEmpty() || nm.isEmpty())
        QSKIP("clang-cl and llvm-nm are not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    convertAssets(dir.path(), output, format);
    if (QTest::currentTestFailed())
        return;
    // One file serves both consumers; the language switch below overrides what its extension says.
    writeFile(dir.filePath(QStringLiteral("user.c")), referrer());

    // /TP compiles a file as C++ and /TC as C. The output's language comes from the engine's rule,
    // the consumer's from the row.
    const QString outputLanguage = isCppOutput(enginePath(output)) ? QStringLiteral("/TP") : QStringLiteral("/TC");
    const QString consumerLanguage = cppConsumer ? QStringLiteral("/TP") : QStringLiteral("/TC");
    // "/Fores.obj" is the option /Fo with the object's name attached, res.obj. /WX turns warnings
    // into errors.
    QString failure = run(dir.path(), clangCl, {"/nologo", "/c", "/W3", "/WX", outputLanguage, output, "/Fores.obj"});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = run(dir.path(), clangCl, {"/nologo", "/c", "/W3", "/WX", consumerLanguage, "user.c", "/Fouser.obj"});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // Passing a buffer to run() keeps nm's error messages out of the lists that symbols() parses.
    QByteArray defined;
    QByteArray referenced;
    failure = run(dir.path(), nm, {"--defined-only", "res.obj"}, &defined);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = run(dir.path(), nm, {"--undefined-only", "user.obj"}, &referenced);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const QSet<QByteArray> wanted = symbols(referenced);
    // Guards the check below, which would pass for an empty list. The number must equal that of
    // the assets, so it also shows that the lengths in the header refer to no symbol of their own.
    QCOMPARE(wanted.size(), assets().size());
    // The difference is taken one way, so res.obj may define further symbols. If the header and
    // the source disagreed on C linkage, the consumer would ask for a mangled name, which starts
    // with "?", and it would show up here.
    const QSet<QByteArray> missing = wanted - symbols(defined);
    QVERIFY2(missing.isEmpty(), QByteArray(QList<QByteArray>(missing.begin(), missing.end()).join(' ')));
}

// sccache keys on the preprocessed source: a file whose bytes change but
// not its size must still give an object with the new bytes, also after a
// clean rebuild, and the first content again hits the cache.
void TestCompile::incbinUnderSccacheFollowsTheContent()
{
    const QString sccache = findProgram({"sccache"});
    if (sccache.isEmpty())
        QSKIP("sccache is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Must be set before the server starts, which takes its settings from the environment it
    // inherits from this process. The cache is new and empty, so no hit can come from an earlier
    // run.
    qputenv("SCCACHE_DIR", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    // A server of its own, on a port no other is on: a server already
    // running (the user's, or one started from another root or namespace
    // that shares the network) would compile with its own cache and view of
    // the files, and stopping it would end someone else's. Starting one
    // fails where a server listens.
    bool started = false;
    // Stops at the first port on which the server starts, or after 20 tries.
    for (int attempt = 0; attempt < 20 && !started; ++attempt) {
        // Below the range the system hands out to outgoing connections.
        const qint64 port = 20000 + (QCoreApplication::applicationPid() + attempt * 997) % 10000;
        // The ports lie between 20000 and 29999 and differ in all 20 tries. With process id 12345
        // the first is 22345 and the second 23342. The sccache calls further down find the server
        // through the same variable.
        qputenv("SCCACHE_SERVER_PORT", QByteArray::number(port));
        // execute() waits for the command and returns its exit code, or a negative number when it
        // could not be run, so 0 alone counts as started.
        started = QProcess::execute(sccache, {"--start-server"}) == 0;
    }
    QVERIFY2(started, "sccache's server could not start on any of 20 ports");
    const QString gcc = findProgram({"gcc"});
    const QString objcopy = findProgram({"objcopy"});
    // The contents are 10 bytes long each, so size and file name give no hint of the change. The
    // third round returns to the first content, for which the cache already has an object.
    for (const char *content : {"version-1\n", "version-2\n", "version-1\n"}) {
        writeFile(dir.filePath(QStringLiteral("msg.txt")), content);
        TestOptions options;
        options.format = OutputFormat::Incbin;
        QString error;
        QVERIFY2(convertPaths({dir.filePath(QStringLiteral("msg.txt"))}, dir.filePath(QStringLiteral("gen.c")), options, &error),
                 qPrintable(error));
        // Without this, the object of the previous round could pass for a new one if the compiler
        // wrote nothing.
        QFile::remove(dir.filePath(QStringLiteral("gen.o")));
        QString failure = run(dir.path(), sccache, {gcc, "-c", "gen.c", "-o", "gen.o"});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Copies the raw bytes of one section to a file. It relies on the incbin source naming the
        // section ".rodata." plus the identifier, here _msg_txt.
        failure = run(dir.path(), objcopy, {"-O", "binary", "--only-section=.rodata._msg_txt", "gen.o", "bytes"});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The section must hold the 10 bytes and the trailing zero, 11 in all, and nothing else.
        QCOMPARE(readFile(dir.filePath(QStringLiteral("bytes"))), QByteArray(content) + '\0');
    }
    // Stops the server while its port is still in the environment and before the temporary folder
    // with its cache is deleted. The variables are then removed so that programs started by later
    // tests do not inherit them.
    QProcess::execute(sccache, {"--stop-server"});
    qunsetenv("SCCACHE_SERVER_PORT");
    qunsetenv("SCCACHE_DIR");
}

// MSVC-style compilers have no GNU assembler: the incbin source stops them
// with a message that names the formats they take.
void TestCompile::incbinRefusesMsvc()
{
    const QString clangCl = findProgram({"clang-cl", "clang-cl-19", "clang-cl-14"});
    if (clangCl.isEmpty())
        QSKIP("clang-cl is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    convertAssets(dir.path(), QStringLiteral("res.c"), OutputFormat::Incbin);
    if (QTest::currentTestFailed())
        return;
    // Here the compiler has to fail. run() merges its messages into the returned text, so the
    // error that the source raises can be searched for.
    const QString failure = run(dir.path(), clangCl, {"/nologo", "/c", "res.c"});
    QVERIFY(!failure.isEmpty());
    // A non-empty text could also mean that the compiler broke off for another reason; the named
    // option shows that the source's own message stopped it.
    QVERIFY2(failure.contains(QLatin1String("--format string")), qPrintable(failure));

    // Nor has WebAssembly's (Clang 14 crashed on the source).
    const QString clang = findProgram({"clang", "clang-19", "clang-14"});
    // With -c neither a linker nor a WebAssembly library is needed. A successful build would
    // return an empty string, which cannot contain the message, so one check covers both cases.
    const QString wasm = run(dir.path(), clang, {"--target=wasm32", "-c", "res.c", "-o", "res.o"});
    QVERIFY2(wasm.contains(QLatin1String("WebAssembly's assembler cannot build")), qPrintable(wasm));
}

// The assembler reads the very file that was measured, whatever its path
// holds: a symbolic link followed by "..", or line feeds in a folder's name.
void TestCompile::incbinReadsTheMeasuredFile_data()
{
    // input is the path handed to the engine, and measured is the file that path leads to on disk.
    QTest::addColumn<QString>("compiler");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("measured");

    for (const char *compiler : {"cc", "clang"}) {
        // w/link points to o/sub, and the system resolves ".." from there, which gives o/f.bin.
        // Shortening the path as text would give w/f.bin, a different file that exists too.
        QTest::addRow("%s, link then ..", compiler) << compiler << "w/link/../f.bin" << "o/f.bin";
        // The middle line of this folder's name is a valid assembler directive. If the line feeds
        // reached the assembler as they are, it would end the path early and read that line as
        // code.
        QTest::addRow("%s, line feeds in a folder", compiler)
            << compiler << "d\n.byte 0x41\nx/f.bin" << "d\n.byte 0x41\nx/f.bin";
    }
}

// Converts one file through a difficult path and compares the built array with the bytes the
// system finds there.
void TestCompile::incbinReadsTheMeasuredFile()
{
    QFETCH(QString, compiler);
    QFETCH(QString, input);
    QFETCH(QString, measured);
    const QString compilerPath = QStandardPaths::findExecutable(compiler);
    if (compilerPath.isEmpty())
        QSKIP("this compiler is not installed");

    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QDir dir(tree.path());
    // o/sub has to exist for ".." behind the link to resolve.
    for (const char *folder : {"o/sub", "w", "d\n.byte 0x41\nx"})
        QVERIFY(dir.mkpath(QString::fromUtf8(folder)));
    // The contents differ in length as well as in bytes, 25 against 9 in w/f.bin, so picking the
    // wrong file for either the length or the data is noticed.
    writeFile(dir.filePath(QStringLiteral("o/f.bin")), "OTHER-FILE-CONTENT-LONGER");
    writeFile(dir.filePath(QStringLiteral("w/f.bin")), "WORK-FILE");
    writeFile(dir.filePath(QStringLiteral("d\n.byte 0x41\nx/f.bin")), "IN-ODD-FOLDER");
    // The target of a relative link counts from the folder that holds the link, so from w it leads
    // to o/sub.
    QVERIFY(QFile::link(QStringLiteral("../o/sub"), dir.filePath(QStringLiteral("w/link"))));

    TestOptions options;
    options.format = OutputFormat::Incbin;
    QString error;
    // QDir::filePath() joins without removing "..", so the path reaches the engine as the row
    // spells it.
    QVERIFY2(convertPaths({dir.filePath(input)}, dir.filePath(QStringLiteral("res.c")), options, &error),
             qPrintable(error));
    const QByteArray bytes = readFile(dir.filePath(measured));
    // The contents go into the C literal unescaped, which works because they are only capital
    // letters and hyphens. memcmp takes one byte more than the size, so the literal's own
    // terminator is compared with the array's trailing zero: 26 bytes for o/f.bin.
    writeFile(dir.filePath(QStringLiteral("main.c")),
              "#include <string.h>\n#include \"res.h\"\n\nint main(void)\n{\n"
              "    return _f_bin_length != " + QByteArray::number(bytes.size())
              + " || memcmp(_f_bin, \"" + bytes + "\", " + QByteArray::number(bytes.size() + 1) + ") != 0;\n}\n");

    // --fatal-warnings makes the assembler's warnings fail the build too, as -Werror covers the
    // compiler's alone.
    const QString failure = runAll(dir.path(), {
        {compilerPath, {"-Wall", "-Werror", "-Wa,--fatal-warnings", "-c", "res.c", "-o", "res.o"}},
        {compilerPath, {"-Wall", "-Werror", "main.c", "res.o", "-o", "check"}},
        {dir.filePath(QStringLiteral("check")), {}},
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Each array has a section of its own, so --gc-sections drops the unused
// ones as it does with -fdata-sections for the other formats.
void TestCompile::incbinDropsUnusedArrays_data()
{
    QTest::addColumn<QString>("compiler");
    QTest::newRow("gcc") << "cc";
    QTest::newRow("clang") << "clang";
}

// Links a program that uses a single array and checks that the linker has removed the others.
void TestCompile::incbinDropsUnusedArrays()
{
    QFETCH(QString, compiler);
    const QString compilerPath = QStandardPaths::findExecutable(compiler);
    const QString nm = findProgram({"nm", "llvm-nm-14", "llvm-nm"});
    if (compilerPath.isEmpty() || nm.isEmpty())
        QSKIP("this compiler or nm is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    convertAssets(dir.path(), QStringLiteral("res.c"), OutputFormat::Incbin);
    if (QTest::currentTestFailed())
        return;
    // one byte holds a single zero, so this returns 0 + 1 - 1 = 0, which run() needs to count the
    // step as a success.
    writeFile(dir.filePath(QStringLiteral("main.c")),
              "#include \"res.h\"\n\nint main(void)\n{\n    return _one_byte[0] + (int)_one_byte_length - 1;\n}\n");
    // res.c is compiled without -fdata-sections, so the separate sections have to come from the
    // generated source itself.
    QString failure = runAll(dir.path(), {
        {compilerPath, {"-O2", "-c", "res.c", "-o", "res.o"}},
        {compilerPath, {"-O2", "-ffunction-sections", "-fdata-sections", "main.c", "res.o",
                        "-Wl,--gc-sections", "-o", "check"}},
        {dir.filePath(QStringLiteral("check")), {}},
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QByteArray defined;
    failure = run(dir.path(), nm, {"--defined-only", "check"}, &defined);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QSet<QByteArray> kept = symbols(defined);
    // Shows that the list is usable and the symbols were not stripped; without it, the check below
    // could pass on an empty list.
    QVERIFY(kept.contains("_one_byte"));
    QVERIFY2(!kept.contains("_a_b_txt"), "the unused megabyte array was kept");
    // a+b.txt alone has 1,048,579 bytes, so a program under 512 KiB cannot hold it. This checks
    // the bytes, where the line above checks the name.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("check"))).size() < 512 * 1024);
}

// MinGW's GCC assembles for PE with binutils, which knows no .pushsection.
// The 64-bit program runs under Wine where it is installed; the 32-bit
// object is checked for its "_"-prefixed symbols.
void TestCompile::incbinBuildsWithMinGW_data()
{
    QTest::addColumn<QString>("compiler");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("x86_64") << "x86_64-w64-mingw32-gcc" << QByteArray();
    // C names get a leading underscore on 32-bit x86 Windows: _LICENSE becomes __LICENSE in the
    // object's symbol table. The 64-bit target adds none.
    QTest::newRow("i686") << "i686-w64-mingw32-gcc" << QByteArray("_");
}

// The program is built for both targets, which proves the link. What follows depends on the row
// and on whether Wine is there.
void TestCompile::incbinBuildsWithMinGW()
{
    QFETCH(QString, compiler);
    QFETCH(QByteArray, prefix);
    const QString compilerPath = QStandardPaths::findExecutable(compiler);
    const QString nm = findProgram({"llvm-nm-14", "llvm-nm", "nm"});
    if (compilerPath.isEmpty() || nm.isEmpty())
        QSKIP("MinGW-w64 (gcc-mingw-w64) or llvm-nm is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    convertAssets(dir.path(), QStringLiteral("res.c"), OutputFormat::Incbin);
    if (QTest::currentTestFailed())
        return;
    // Uses summaryProgram() instead of checker(), as the assets have names outside ASCII that the
    // Windows program could not open.
    writeFile(dir.filePath(QStringLiteral("main.c")), summaryProgram());
    QString failure = runAll(dir.path(), {
        {compilerPath, {"-O2", "-Wall", "-Wextra", "-Werror", "-c", "res.c", "-o", "res.o"}},
        {compilerPath, {"-O2", "-Wall", "-Werror", "main.c", "res.o", "-o", "check.exe"}},
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QByteArray defined;
    failure = run(dir.path(), nm, {"--defined-only", "res.o"}, &defined);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QSet<QByteArray> wanted;
    for (const Asset &asset : assets())
        wanted.insert(prefix + asset.identifier);
    // Compares for equality, so the object may not define a helper label or another extra name
    // that nm would list.
    QCOMPARE(symbols(defined), wanted);

    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    // Ends the row as passed, not skipped, because the build and the symbols have been checked by
    // now.
    if (!prefix.isEmpty() || wine.isEmpty())
        return;
    QByteArray printed;
    // Shows that the program finished without a crash before its output is compared.
    QVERIFY(runUnderWine(wine, dir.filePath(QStringLiteral("check.exe")), &printed) != -1);
    QCOMPARE(printed, expectedSummary());
}

// Every non-ASCII character that an identifier keeps compiles in C11 and in
// C++17, with GCC and with Clang, without a warning. The characters are
// collected from the engine itself, each one after "_" (which composes with
// nothing), and written "_"-separated so that every identifier stays in
// normal form C.
void TestCompile::everyKeptCharacterCompiles_data()
{
    // The file's extension has to suit the compiler, as the test passes it on without a language
    // option.
    QTest::addColumn<QString>("compiler");
    QTest::addColumn<QString>("standard");
    QTest::addColumn<QString>("file");

    QTest::newRow("gcc, C11") << "cc" << "-std=c11" << "ids.c";
    QTest::newRow("gcc, C++17") << "c++" << "-std=c++17" << "ids.cpp";
    QTest::newRow("clang, C11") << "clang" << "-std=c11" << "ids.c";
    QTest::newRow("clang, C++17") << "clang++" << "-std=c++17" << "ids.cpp";
}

// Asks the engine about each code point above ASCII, packs the kept ones into long variable names
// and compiles these as one unit.
void TestCompile::everyKeptCharacterCompiles()
{
    QFETCH(QString, compiler);
    QFETCH(QString, standard);
    QFETCH(QString, file);
    const QString compilerPath = QStandardPaths::findExecutable(compiler);
    if (compilerPath.isEmpty())
        QSKIP("this compiler is not installed");

    QByteArray unit;
    QString identifier;
    int count = 0;
    // Writes one declaration and starts the next name. The count after the first underscore keeps
    // the names distinct and starts them with "_" and a digit; the first one begins with _256.
    const auto flush = [&] {
        unit += "int _" + QByteArray::number(count) + identifier.toUtf8() + ";\n";
        identifier.clear();
    };
    for (char32_t point = 0x80; point <= 0x10FFFF; ++point) {
        // A code point above 0xFFFF takes two UTF-16 units, so the character is held as a string
        // and not as a QChar.
        const QString character = QString::fromUcs4(&point, 1);
        // Characters that normal form C replaces are not kept themselves.
        if ((point >= 0xD800 && point <= 0xDFFF) || character.normalized(QString::NormalizationForm_C) != character)
            continue;
        // The engine puts a "_" in front, and the one added here follows it, so mid(2) leaves what
        // became of the character. "é" gives "__é" and then "é", while a character that is not
        // kept gives "___" and then "_".
        const QString kept = arrayIdentifier(QLatin1Char('_') + character).mid(2);
        if (kept == QLatin1String("_"))
            continue;
        // A character is either replaced by "_" or left exactly as it was; a third outcome would
        // be an error.
        QCOMPARE(kept, character);
        identifier += QLatin1Char('_') + kept;
        // The count rises before the flush, which reads it by reference, so each group of 256 gets
        // its own number.
        if (++count % 256 == 0)
            flush();
    }
    // Writes the last group, which has fewer than 256 characters. Were it empty, the line would
    // still declare a valid name, as the earlier ones with that number go on after it.
    flush();
    // Keeps the test from passing on an almost empty unit if the engine replaced nearly
    // everything.
    QVERIFY2(count > 100000, qPrintable(QString::number(count)));
    // Two characters that must be replaced. In the first name the underscores stand for the
    // prefix, the character and the dot; in the second, the "x" after the character is kept.
    QVERIFY(arrayIdentifier(QString::fromUtf8("\u2E2F.bin")) == QLatin1String("___bin"));
    QVERIFY(arrayIdentifier(QString::fromUtf8("\u037Ax.bin")) == QLatin1String("__x_bin"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(file), unit);
    const QString failure = run(dir.path(), compilerPath, {standard, "-Wall", "-Werror", "-c", file, "-o", "ids.o"});
    // The names are hundreds of characters long and compilers quote them, so only the end of the
    // message is shown.
    QVERIFY2(failure.isEmpty(), qPrintable(failure.right(1500)));
}

// --align and --section in every format, from C and from C++: every array
// starts at a multiple of N and lies in the section, which GNU ld and lld
// collect under __start_/__stop_ symbols.
void TestCompile::arraysGoWhereTheyAreAsked_data()
{
    // Builds 96 rows: three formats, eight compilers and four alignments. Rows whose compiler or
    // emulator is missing are skipped one by one.
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QString>("compiler");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("align");

    // The cross compilers' programs are linked statically and run under
    // QEMU's user-mode emulation.
    for (const OutputFormat format : {OutputFormat::Array, OutputFormat::String, OutputFormat::Incbin}) {
        for (const char *compiler : {"cc", "c++", "clang", "clang++", "aarch64-linux-gnu-gcc", "aarch64-linux-gnu-g++",
                                     "i686-linux-gnu-gcc", "i686-linux-gnu-g++"}) {
            // The C++ drivers in the list end in "++", with or without a target prefix, and this
            // picks the extension of the generated file.
            const bool cpp = QByteArray(compiler).endsWith("++");
            // Everything is a multiple of 1, so those rows test the section alone; 4096 is the
            // usual size of a memory page.
            for (const int align : {1, 16, 64, 4096}) {
                QTest::addRow("%s, %s, %d", formatName(format), compiler, align)
                    << format << compiler << (cpp ? "res.cpp" : "res.c") << align;
            }
        }
    }
}

namespace {

// The emulator that runs a cross compiler's programs, or an empty string
// for the host's own compilers.
QString emulatorFor(const QString &compiler)
{
    if (compiler.startsWith(QLatin1String("aarch64-")))
        return QStringLiteral("qemu-aarch64-static");
    if (compiler.startsWith(QLatin1String("i686-")))
        return QStringLiteral("qemu-i386-static");
    return {};
}

} // namespace

// The test program checks the addresses of its own arrays at run time, so the result covers the
// compiler and the linker together.
void TestCompile::arraysGoWhereTheyAreAsked()
{
    QFETCH(OutputFormat, format);
    QFETCH(QString, compiler);
    QFETCH(QString, output);
    QFETCH(int, align);
    const QString compilerPath = QStandardPaths::findExecutable(compiler);
    const QString emulator = emulatorFor(compiler);
    const QString emulatorPath = emulator.isEmpty() ? QString() : QStandardPaths::findExecutable(emulator);
    // An empty emulator name means that the program runs directly, and so a missing path matters
    // only when a name was given.
    if (compilerPath.isEmpty() || (!emulator.isEmpty() && emulatorPath.isEmpty()))
        QSKIP("this compiler, or the emulator for its programs, is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The odd lengths and the empty file make the next array start off the alignment unless
    // padding is added.
    const QList<QPair<QString, QByteArray>> files = {
        {"one.bin", "1"}, {"text.txt", "some text"}, {"empty", ""}, {"odd.bin", randomBytes(333, 9)}};
    QStringList inputs;
    QByteArray checks;
    for (const auto &file : files) {
        inputs << dir.filePath(file.first);
        writeFile(inputs.last(), file.second);
        // Takes the identifier from the engine, so the list above needs the file names alone.
        const QByteArray name = arrayIdentifier(file.first).toUtf8();
        checks += "    failures += !placed(" + name + ", " + name + "_length);\n";
    }
    TestOptions options;
    options.format = format;
    options.align = align;
    // The linker defines __start_ and __stop_ symbols only for sections whose name is a valid C
    // identifier, so this name must not begin with a dot.
    options.section = QStringLiteral("marovex_assets");
    QString error;
    QVERIFY2(convertPaths(inputs, dir.filePath(output), options, &error), qPrintable(error));

    const bool cpp = output.endsWith(QLatin1String(".cpp"));
    // The byte at array + length is the trailing zero and must lie in the section as well, hence
    // "<" and not "<=". For the empty file this is the one byte that is checked.
    writeFile(dir.filePath(cpp ? QStringLiteral("main.cpp") : QStringLiteral("main.c")),
              "#include <stdint.h>\n#include \"res.h\"\n\n"
              "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
              "extern const unsigned char __start_marovex_assets[];\n"
              "extern const unsigned char __stop_marovex_assets[];\n"
              "#ifdef __cplusplus\n}\n#endif\n\n"
              "static int placed(const unsigned char *array, unsigned long long length)\n{\n"
              "    return (uintptr_t)array % " + QByteArray::number(align) + " == 0\n"
              "        && array >= __start_marovex_assets && array + length < __stop_marovex_assets;\n}\n\n"
              "int main(void)\n{\n    int failures = 0;\n" + checks + "    return failures;\n}\n");
    // A static program needs no dynamic loader or libraries of the target system, which the
    // emulator would otherwise have to find on the host.
    QStringList link = {"-Wall", "-Wextra", "-Werror", cpp ? "main.cpp" : "main.c", "res.o", "-o", "check"};
    if (!emulator.isEmpty())
        link << QStringLiteral("-static");
    const QString check = dir.filePath(QStringLiteral("check"));
    // For a cross compiler, the last step starts the emulator with the program as its argument;
    // its exit code is then that of the program.
    const QString failure = runAll(dir.path(), {
        {compilerPath, {"-Wall", "-Wextra", "-Werror", "-c", output, "-o", "res.o"}},
        {compilerPath, link},
        emulator.isEmpty() ? qMakePair(check, QStringList()) : qMakePair(emulatorPath, QStringList{check}),
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// A linker script gathers the section wherever it wants it: here, an
// output section of its own after .rodata, which objdump shows, holding
// every array between two symbols the script defines.
void TestCompile::linkerScriptCollectsTheSection_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QString>("compiler");
    for (const OutputFormat format : {OutputFormat::Array, OutputFormat::String, OutputFormat::Incbin}) {
        for (const char *compiler : {"cc", "clang"})
            QTest::addRow("%s, %s", formatName(format), compiler) << format << QString::fromLatin1(compiler);
    }
}

// Checks the placement twice: the program compares addresses when it runs, and objdump shows the
// sections in the object and in the finished program.
void TestCompile::linkerScriptCollectsTheSection()
{
    QFETCH(OutputFormat, format);
    QFETCH(QString, compiler);
    const QString compilerPath = QStandardPaths::findExecutable(compiler);
    const QString objdump = findProgram({"objdump", "llvm-objdump", "llvm-objdump-14"});
    if (compilerPath.isEmpty() || objdump.isEmpty())
        QSKIP("this compiler or objdump is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("font.bin")), randomBytes(1000, 4));
    writeFile(dir.filePath(QStringLiteral("logo.png")), "png");
    TestOptions options;
    options.format = format;
    // The leading dot rules out the linker's automatic __start_ symbols, so the script has to
    // define its own pair.
    options.section = QStringLiteral(".flash_assets");
    QString error;
    QVERIFY2(convertPaths({dir.filePath(QStringLiteral("font.bin")), dir.filePath(QStringLiteral("logo.png"))},
                          dir.filePath(QStringLiteral("res.c")), options, &error),
             qPrintable(error));
    // INSERT makes the linker add these lines to its default script instead of replacing it, so
    // the rest of the program is laid out as usual. KEEP holds on to the section when unused ones
    // are dropped.
    writeFile(dir.filePath(QStringLiteral("collect.ld")),
              "SECTIONS\n{\n  .assets_out : {\n    assets_begin = .;\n    KEEP(*(.flash_assets))\n"
              "    assets_end = .;\n  }\n}\nINSERT AFTER .rodata;\n");
    // assets_begin and assets_end are addresses from the script, declared as arrays so that their
    // names give the address itself. The exit code is the number of arrays outside, from 0 to 2.
    writeFile(dir.filePath(QStringLiteral("main.c")),
              "#include \"res.h\"\n\nextern const unsigned char assets_begin[], assets_end[];\n\n"
              "static int inside(const unsigned char *array, unsigned long long length)\n{\n"
              "    return array >= assets_begin && array + length < assets_end;\n}\n\n"
              "int main(void)\n{\n"
              "    return !inside(_font_bin, _font_bin_length) + !inside(_logo_png, _logo_png_length);\n}\n");
    QString failure = runAll(dir.path(), {
        {compilerPath, {"-Wall", "-Werror", "-c", "res.c", "-o", "res.o"}},
        {compilerPath, {"-Wall", "-Werror", "main.c", "res.o", "-Wl,-T,collect.ld", "-o", "check"}},
        {dir.filePath(QStringLiteral("check")), {}},
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QByteArray objectSections;
    QByteArray programSections;
    QVERIFY(run(dir.path(), objdump, {"-h", "res.o"}, &objectSections).isEmpty());
    QVERIFY(run(dir.path(), objdump, {"-h", "check"}, &programSections).isEmpty());
    // The spaces on both sides prevent a match with a longer section name that contains this one.
    QVERIFY2(objectSections.contains(" .flash_assets "), objectSections.constData());
    QVERIFY2(programSections.contains(" .assets_out "), programSections.constData());
}

// MSVC's own forms: #pragma section with __declspec(allocate), and the
// alignment in the section's characteristics.
void TestCompile::placementForMsvc_data()
{
    // Four rows, two formats in two languages; the incbin format does not build with this kind of
    // compiler.
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QString>("output");
    for (const OutputFormat format : {OutputFormat::Array, OutputFormat::String}) {
        QTest::addRow("%s, C", formatName(format)) << format << "res.c";
        QTest::addRow("%s, C++", formatName(format)) << format << "res.cpp";
    }
}

// Checks the object file alone, through llvm-readobj, and needs no linker.
void TestCompile::placementForMsvc()
{
    QFETCH(OutputFormat, format);
    QFETCH(QString, output);
    const QString clangCl = findProgram({"clang-cl", "clang-cl-19", "clang-cl-14"});
    const QString readobj = findProgram({"llvm-readobj", "llvm-readobj-19", "llvm-readobj-14"});
    if (clangCl.isEmpty() || readobj.isEmpty())
        QSKIP("clang-cl or llvm-readobj is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("a.bin")), "abc");
    TestOptions options;
    options.format = format;
    options.align = 64;
    options.section = QStringLiteral(".assets");
    QString error;
    QVERIFY2(convertPaths({dir.filePath(QStringLiteral("a.bin"))}, dir.filePath(output), options, &error),
             qPrintable(error));
    QString failure = run(dir.path(), clangCl, {"/nologo", "/c", "/W3", "/WX", output, "/Fores.obj"});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QByteArray sections;
    failure = run(dir.path(), readobj, {"--sections", "res.obj"}, &sections);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Cuts out the part from the section's name to the first closing brace after its
    // characteristics. Searching the whole dump could find the flags of another section.
    const int at = sections.indexOf("Name: .assets");
    QVERIFY2(at >= 0, sections.constData());
    const QByteArray section = sections.mid(at, sections.indexOf('}', sections.indexOf("Characteristics", at)) - at);
    // The alignment of 64 asked for above has to appear as this flag, which tells the linker where
    // the section may start.
    QVERIFY2(section.contains("IMAGE_SCN_ALIGN_64BYTES"), section.constData());
    // The section must stay read-only, as the arrays are constant.
    QVERIFY2(section.contains("IMAGE_SCN_MEM_READ") && !section.contains("IMAGE_SCN_MEM_WRITE"), section.constData());
}

// A program looks up every file of a folder by its name and walks the
// table; a second, empty table links into the same program, and so does a
// third whose folder holds a file of the same name, named "site_index",
// which compiles in GNU modes, where <string.h> declares more names, and a
// fourth whose name is the first's and a folder's. Clang checks that no
// name is one the languages reserve.
void TestCompile::tableFindsEveryFile_data()
{
    // Twelve rows: three formats, two compilers and two languages.
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QString>("compiler");
    QTest::addColumn<bool>("cpp");

    for (const OutputFormat format : {OutputFormat::Array, OutputFormat::String, OutputFormat::Incbin}) {
        for (const char *compiler : {"gcc", "clang"}) {
            for (const bool cpp : {false, true}) {
                QTest::addRow("%s, %s, %s", formatName(format), compiler, cpp ? "C++" : "C")
                    << format << QString::fromLatin1(compiler) << cpp;
            }
        }
    }
}

// Generates four tables, compiles them apart and links them into one program, so a name shared by
// two of them would fail the link.
void TestCompile::tableFindsEveryFile()
{
    QFETCH(OutputFormat, format);
    QFETCH(QString, compiler);
    QFETCH(bool, cpp);

    // Turns the row's compiler into the driver for its language, so that the row's name and the
    // check for clang below can keep "gcc" and "clang".
    const QString driver = findProgram({cpp ? (compiler == QLatin1String("gcc") ? QStringLiteral("g++")
                                                                                  : QStringLiteral("clang++"))
                                            : compiler});
    if (driver.isEmpty())
        QSKIP("this compiler is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Sorted by name, byte-wise, as the table must be.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("Z.txt"), "upper case sorts first"},
        {QStringLiteral("_private.txt"), "a name that starts with an underscore"},
        {QStringLiteral("a.txt"), "a"},
        {QStringLiteral("a/b/deep.bin"), randomBytes(70000, 7)},
        {QStringLiteral("css/site.css"), "body { color: red; }\n"},
        {QStringLiteral("empty"), QByteArray()},
        {QStringLiteral("js/site.css"), "another site.css"},
        {QStringLiteral("say \"hi\"?.txt"), "quotes and a question mark"},
        {QStringLiteral("图标.png"), everyByteValue()},
    };
    // Collects the rows of the program's own table, in the order of the list above. The program
    // compares positions, so a new file has to be inserted at its sorted place.
    QByteArray expected;
    for (const auto &file : files) {
        const QString path = dir.filePath(QStringLiteral("www/") + file.first);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        writeFile(path, file.second);
        QByteArray name = file.first.toUtf8();
        // Backslashes come first, or those added for the quotes would be doubled again. Writing
        // "?" as "\?" prevents trigraphs. The name say "hi"?.txt becomes say \"hi\"\?.txt.
        name.replace('\\', "\\\\").replace('"', "\\\"").replace('?', "\\?");
        expected += "    {\"" + name + "\", " + QByteArray::number(file.second.size()) + ", "
            + QByteArray::number(fingerprint(file.second)) + "ULL},\n";
    }
    // Files in a hidden folder must stay out of the table. The program notices one by the count
    // and by looking up ".git/HEAD".
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("www/.git")));
    writeFile(dir.filePath(QStringLiteral("www/.git/HEAD")), "hidden");

    const QString extension = cpp ? QStringLiteral(".cpp") : QStringLiteral(".c");
    TestOptions options;
    options.format = format;
    options.table = QStringLiteral("assets");
    QString error;
    QVERIFY2(convertPaths({dir.filePath(QStringLiteral("www"))}, dir.filePath(QStringLiteral("assets") + extension), options, &error),
             qPrintable(error));
    // An empty list of inputs must still give a source that compiles, with a count of 0. The
    // options are reused from here on and only the table's name changes.
    options.table = QStringLiteral("none");
    QVERIFY2(convertPaths(QStringList(), dir.filePath(QStringLiteral("none") + extension), options, &error),
             qPrintable(error));
    // admin/a.txt has the same relative name as a file in www but other contents, so a lookup that
    // reached the wrong table would return the wrong text.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("admin")));
    writeFile(dir.filePath(QStringLiteral("admin/a.txt")), "admin's a");
    options.table = QStringLiteral("site_index");
    QVERIFY2(convertPaths({dir.filePath(QStringLiteral("admin"))}, dir.filePath(QStringLiteral("site_index") + extension), options, &error),
             qPrintable(error));
    // A table whose name is another's and a folder's: "assets_css" holding
    // "site.css" beside "assets" holding "css/site.css".
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("more")));
    writeFile(dir.filePath(QStringLiteral("more/site.css")), "more css");
    options.table = QStringLiteral("assets_css");
    QVERIFY2(convertPaths({dir.filePath(QStringLiteral("more"))}, dir.filePath(QStringLiteral("assets_css") + extension), options, &error),
             qPrintable(error));

    // The count is checked first and ends the program with 100, because the loop uses it to index
    // files as well. A found entry must be the very element at that position, which proves lookup
    // and order at once. order() compares bytes as unsigned, so names outside ASCII sort after the
    // others. The lookups that must find nothing cover a missing name, an empty one, NULL, another
    // case, a shortened name and a path that includes the top folder.
    const QByteArray program =
        "#include <stdio.h>\n#include \"assets.h\"\n#include \"none.h\"\n#include \"site_index.h\"\n"
        "#include \"assets_css.h\"\n\n"
        "struct expected { const char *name; size_t size; unsigned long long hash; };\n"
        "static const struct expected files[] = {\n" + expected + "};\n\n"
        "static unsigned long long fingerprint(const unsigned char *bytes, size_t size)\n{\n"
        "    unsigned long long hash = 14695981039346656037ULL;\n    size_t i;\n"
        "    for (i = 0; i < size; ++i)\n        hash = (hash ^ bytes[i]) * 1099511628211ULL;\n"
        "    return hash;\n}\n\n"
        "static int order(const char *a, const char *b)\n{\n"
        "    while (*a && *a == *b) {\n        ++a;\n        ++b;\n    }\n"
        "    return (unsigned char)*a - (unsigned char)*b;\n}\n\n"
        "int main(void)\n{\n    int failures = 0;\n    size_t i;\n"
        "    if (assets_count != sizeof files / sizeof files[0])\n        return 100;\n"
        "    for (i = 0; i < assets_count; ++i) {\n"
        "        const struct assets_file *found = assets_find(files[i].name);\n"
        "        if (found != &assets[i] || order(found->name, files[i].name) != 0 || found->size != files[i].size\n"
        "            || fingerprint(found->data, found->size) != files[i].hash || found->data[found->size] != 0) {\n"
        "            printf(\"wrong: %s\\n\", files[i].name);\n            ++failures;\n        }\n"
        "        if (i > 0 && order(assets[i - 1].name, assets[i].name) >= 0)\n            ++failures;\n"
        "    }\n"
        "    if (assets_find(\"missing\") || assets_find(\"\") || assets_find(\"CSS/site.css\")\n"
        "        || assets_find(\"css/site.cs\") || assets_find(\".git/HEAD\") || assets_find(\"www/a.txt\"))\n"
        "        ++failures;\n"
        "    if (none_count != 0 || none_find(\"a.txt\") || none_find(\"\") || none_find(NULL))\n        ++failures;\n"
        "    if (assets_find(NULL) || site_index_find(NULL) || !site_index_find(\"a.txt\")\n"
        "        || order((const char *)site_index_find(\"a.txt\")->data, \"admin's a\") != 0\n"
        "        || order((const char *)assets_find(\"a.txt\")->data, \"a\") != 0\n"
        "        || order((const char *)assets_css_find(\"site.css\")->data, \"more css\") != 0)\n        ++failures;\n"
        "    return failures;\n}\n";
    writeFile(dir.filePath(QStringLiteral("main") + extension), program);

    // The tables' sources are held to the strict standards, except site_index, which is compiled
    // in a GNU mode.
    QStringList flags = {"-Wall", "-Wextra", "-Werror", "-pedantic", cpp ? "-std=c++11" : "-std=c99"};
    // No name of a table's is one that C or C++ reserve ("__" anywhere).
    if (compiler == QLatin1String("clang"))
        flags << QStringLiteral("-Wreserved-identifier");
    // GNU modes declare index() in <string.h>.
    const QStringList gnuFlags = {"-Wall", "-Wextra", "-Werror", cpp ? "-std=gnu++11" : "-std=gnu99"};
    // Without -o, the compiler names each object after its source in the working directory, which
    // gives the .o files that the link step lists.
    const QString failure = runAll(
        dir.path(),
        {{driver, flags + QStringList{"-c", "assets" + extension}},
         {driver, flags + QStringList{"-c", "none" + extension}},
         {driver, gnuFlags + QStringList{"-c", "site_index" + extension}},
         {driver, flags + QStringList{"-c", "assets_css" + extension}},
         {driver, flags + QStringList{"-c", "main" + extension}},
         {driver, {"assets.o", "none.o", "site_index.o", "assets_css.o", "main.o", "-o", "check"}},
         {dir.filePath(QStringLiteral("check")), {}}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// The object links with the linkers of both Windows toolchains, and the
// program sees every file's bytes: MinGW's GCC with a C program that prints
// them, and lld-link (link.exe's stand-in) with a freestanding C++ program
// from clang-cl. Both run under Wine.
void TestCompile::coffObjectLinksAndRuns_data()
{
    // An align of 0 stands for the rows that ask for no particular alignment.
    QTest::addColumn<QString>("toolchain");
    QTest::addColumn<int>("align");
    QTest::newRow("MinGW gcc, C") << "mingw" << 0;
    QTest::newRow("MinGW gcc, C, aligned to 64") << "mingw" << 64;
    QTest::newRow("clang-cl and lld-link, C++") << "clang-cl" << 0;
    QTest::newRow("clang-cl and lld-link, C++, aligned to 4096") << "clang-cl" << 4096;
}

// Writes an object file directly, so no compiler touches the assets; only the consumer is
// compiled.
void TestCompile::coffObjectLinksAndRuns()
{
    QFETCH(QString, toolchain);
    QFETCH(int, align);
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    const bool mingw = toolchain == QLatin1String("mingw");
    const QString compiler = mingw ? findProgram({"x86_64-w64-mingw32-gcc"})
                                   : findProgram({"clang-cl", "clang-cl-19", "clang-cl-14"});
    // MinGW's driver compiles and links in one call, so there it is its own linker.
    const QString linker = mingw ? compiler : findProgram({"lld-link", "lld-link-19", "lld-link-14"});
    // MinGW's import library gives the freestanding program ExitProcess.
    QString kernel32;
    const QString mingwCompiler = findProgram({"x86_64-w64-mingw32-gcc"});
    if (!mingwCompiler.isEmpty()) {
        QByteArray printed;
        // GCC prints the full path when it knows the library and the bare name when it does not.
        // The result of run() can be ignored, because the skip condition below accepts an absolute
        // path only.
        run(QDir::currentPath(), mingwCompiler, {"-print-file-name=libkernel32.a"}, &printed);
        kernel32 = QString::fromLocal8Bit(printed.trimmed());
    }
    if (compiler.isEmpty() || linker.isEmpty() || wine.isEmpty() || (!mingw && !QFileInfo(kernel32).isAbsolute()))
        QSKIP("this toolchain, MinGW-w64's kernel32 or Wine is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList inputs;
    // Does the same as convertAssets(), which has no parameter for the alignment.
    for (const Asset &asset : assets()) {
        inputs << dir.filePath(asset.name);
        writeFile(inputs.last(), asset.bytes);
    }
    TestOptions options;
    options.format = OutputFormat::Coff;
    options.align = align;
    QString error;
    QVERIFY2(convertPaths(inputs, dir.filePath(QStringLiteral("res.obj")), options, &error), qPrintable(error));

    // The MinGW program prints what it sees and the comparison happens here, while the
    // freestanding one compares by itself and returns the result as its exit code.
    if (mingw) {
        writeFile(dir.filePath(QStringLiteral("main.c")), summaryProgram());
        const QString failure =
            run(dir.path(), compiler, {"-O2", "-Wall", "-Werror", "main.c", "res.obj", "-o", "check.exe"});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QByteArray printed;
        QCOMPARE(runUnderWine(wine, dir.filePath(QStringLiteral("check.exe")), &printed), 0);
        QCOMPARE(printed, expectedSummary());
    } else {
        // The program expects a multiple of 16 even when nothing was asked for: an align of 0
        // gives 16, and 4096 stays 4096.
        writeFile(dir.filePath(QStringLiteral("main.cpp")), freestandingChecker(qMax(16, align)));
        // /GS- and /nodefaultlib go together: stack checks would need functions from the C
        // runtime, which is not linked. /entry names the start() function, and kernel32 supplies
        // ExitProcess.
        const QString failure = runAll(
            dir.path(),
            {{compiler, {"/nologo", "/c", "/O2", "/GS-", "/W3", "/WX", "main.cpp", "/Fomain.obj"}},
             {linker, {"/nologo", "/machine:x64", "/subsystem:console", "/nodefaultlib", "/entry:start", "main.obj",
                       "res.obj", kernel32, "/out:check.exe"}}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Both a count of bad arrays and the -1 for a crash or a timeout fail this comparison.
        QCOMPARE(runUnderWine(wine, dir.filePath(QStringLiteral("check.exe"))), 0);
    }
}

// For each machine: the sections, symbols and alignment as llvm-readobj
// reads them, and lld-link takes the object into an image for that machine,
// a 32-bit one with /SAFESEH.
void TestCompile::coffObjectForEveryMachine_data()
{
    // Nine rows, three for each machine. target is for clang-cl, while machineName is the spelling
    // that llvm-readobj prints.
    QTest::addColumn<CoffMachine>("machine");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("machineName");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("section");

    const struct
    {
        CoffMachine machine;
        const char *name;
        const char *target;
        const char *readobj;
        // What the machine's C compilers put before a symbol's name, an underscore on 32-bit x86
        // alone.
        const char *prefix;
    } machines[] = {
        {CoffMachine::X64, "x64", "x86_64-pc-windows-msvc", "IMAGE_FILE_MACHINE_AMD64", ""},
        {CoffMachine::X86, "x86", "i686-pc-windows-msvc", "IMAGE_FILE_MACHINE_I386", "_"},
        {CoffMachine::Arm64, "arm64", "aarch64-pc-windows-msvc", "IMAGE_FILE_MACHINE_ARM64", ""},
    };
    for (const auto &m : machines) {
        QTest::addRow("%s", m.name) << m.machine << m.target << QByteArray(m.readobj) << QByteArray(m.prefix) << 0
                                    << QString();
        // The name has 15 characters, while a COFF section header has room for 8, so it has to go
        // through the object's string table.
        QTest::addRow("%s, --align 4096, a long section name", m.name)
            << m.machine << m.target << QByteArray(m.readobj) << QByteArray(m.prefix) << 4096
            << QStringLiteral(".marovex_assets");
        // This name fits into the header. The alignment asked for is below 16, and the object is
        // still expected to use 16.
        QTest::addRow("%s, --align 8, a short section name", m.name)
            << m.machine << m.target << QByteArray(m.readobj) << QByteArray(m.prefix) << 8
            << QStringLiteral("flash");
    }
}

// Compares the text of llvm-readobj's dump and then links the object. The image is not run, so the
// rows for other processors work on any host.
void TestCompile::coffObjectForEveryMachine()
{
    QFETCH(CoffMachine, machine);
    QFETCH(QString, target);
    QFETCH(QByteArray, machineName);
    QFETCH(QByteArray, prefix);
    QFETCH(int, align);
    QFETCH(QString, section);
    const QString readobj = findProgram({"llvm-readobj", "llvm-readobj-19", "llvm-readobj-14"});
    const QString clangCl = findProgram({"clang-cl", "clang-cl-19", "clang-cl-14"});
    const QString linker = findProgram({"lld-link", "lld-link-19", "lld-link-14"});
    if (readobj.isEmpty() || clangCl.isEmpty() || linker.isEmpty())
        QSKIP("llvm-readobj, clang-cl or lld-link is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The five bytes of hello.txt come first and decide where the second array starts. Both
    // identifiers are longer than the 8 bytes a COFF symbol holds inline.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("hello.txt"), "Hello"}, {QStringLiteral("a-very-long-file-name.bin"), randomBytes(100, 9)}};
    QStringList inputs;
    for (const auto &file : files) {
        inputs << dir.filePath(file.first);
        writeFile(inputs.last(), file.second);
    }
    TestOptions options;
    options.format = OutputFormat::Coff;
    options.machine = machine;
    options.align = align;
    options.section = section;
    QString error;
    QVERIFY2(convertPaths(inputs, dir.filePath(QStringLiteral("res.obj")), options, &error), qPrintable(error));

    QByteArray dump;
    QString failure = run(dir.path(), readobj, {"--file-headers", "--sections", "--symbols", "res.obj"}, &dump);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Without a section name, the arrays belong in .rdata, where Windows toolchains keep constant
    // data.
    const QByteArray sectionName = section.isEmpty() ? QByteArrayLiteral(".rdata") : section.toLatin1();
    const int alignment = qMax(16, align);
    // The first array takes 5 bytes plus its zero, and the next multiple of the alignment follows.
    // With 16 this is (6 + 15) / 16 * 16 = 16, and with 4096 it is 4096.
    const QByteArray arrayStart = QByteArray::number(qint64((5 + 1 + alignment - 1) / alignment * alignment));
    // The strings repeat the dump's layout, with its line breaks and indentation, so that a value
    // is tied to its symbol. A time stamp of zero keeps the build time out of the object. On x86
    // the first symbol reads __hello_txt.
    for (const QByteArray &expected :
         {"Machine: " + machineName, QByteArrayLiteral("TimeDateStamp: 1970-01-01 00:00:00 (0x0)"),
          "Name: " + sectionName + " (", "IMAGE_SCN_ALIGN_" + QByteArray::number(alignment) + "BYTES",
          QByteArrayLiteral("IMAGE_SCN_CNT_INITIALIZED_DATA"), QByteArrayLiteral("IMAGE_SCN_MEM_READ"),
          "Name: " + prefix + "_hello_txt\n    Value: 0\n    Section: " + sectionName + " (1)",
          "Name: " + prefix + "_a_very_long_file_name_bin\n    Value: " + arrayStart + "\n",
          QByteArrayLiteral("StorageClass: External (0x2)")}) {
        QVERIFY2(dump.contains(expected), expected.constData());
    }
    QVERIFY(!dump.contains("IMAGE_SCN_MEM_WRITE"));
    // Bit 0 of this symbol's value marks an x86 object as compatible with /safeseh. Without it the
    // linker would refuse the object under that option; the other machines have no use for it.
    QCOMPARE(dump.contains("Name: @feat.00\n    Value: 1\n"), machine == CoffMachine::X86);

    // Refers to both arrays so that the linker has to resolve their names from res.obj, with the
    // prefix that the machine's compiler adds.
    writeFile(dir.filePath(QStringLiteral("entry.cpp")),
              "#include \"res.h\"\nextern \"C\" int start()\n{\n"
              "    return _hello_txt[0] + _a_very_long_file_name_bin[1] + (int)_hello_txt_length;\n}\n");
    // The engine's name for the machine is used as the linker's, so the two spellings have to
    // agree.
    QStringList link = {"/nologo", "/machine:" + QString::fromStdString(coffMachineName(machine)), "/subsystem:console", "/nodefaultlib",
                        "/entry:start", "entry.obj", "res.obj", "/out:check.exe"};
    if (machine == CoffMachine::X86)
        link << QStringLiteral("/safeseh");
    failure = runAll(dir.path(), {{clangCl, {"--target=" + target, "/nologo", "/c", "/GS-", "entry.cpp", "/Foentry.obj"}},
                                  {linker, link}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Creates a QCoreApplication, so the tests run without a display. The include below it is needed
// because the class with Q_OBJECT is declared in a source file, where moc's output has to be
// compiled in.
QTEST_GUILESS_MAIN(TestCompile)
#include "tst_compile.moc"


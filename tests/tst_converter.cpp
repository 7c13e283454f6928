/*
 * Runs the converter on small files made for each case and compares what it writes, byte for byte
 * in most places, with expected text spelt out here. Qt Test calls the private slots in turn; a
 * slot with a twin ending in _data runs once per row of that twin, reading the columns by name.
 * The usual path is to write inputs, call convertFiles or convertPaths, then read back the output
 * and the header that headerPath names for it. Runs that must fail are also checked for leaving
 * earlier files and the folder listing as they were. Tests that write files use a temporary folder
 * of their own, so no files pass from one to another.
 */
#include "inputs/ContentDigest.h"
#include "EngineCalls.h"
#include "inputs/GzipMember.h"
#include "names/Normalization.h"
#include "TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#endif

using namespace marovex;

namespace {

// Gives the bytes 0, 1, 2 and so on, so an expected line can be read off by counting: counting(21)
// ends in 0x14.
QByteArray counting(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(i));
    return bytes;
}

// The plain way to write one array body: one printf per byte. Used to check
// the streaming formatter where a literal expectation would be unreadable.
QByteArray referenceBody(const QByteArray &bytes)
{
    // The line break follows every 20th byte at once, whether or not more bytes come. With 40
    // bytes the body is two full lines and then a line holding only the closing 0x00.
    QByteArray body("\t");
    char literal[16];
    for (int i = 0; i < bytes.size(); ++i) {
        // Without the cast a byte such as 0xFF would be a negative number where char is signed,
        // and would print as 0xFFFFFFFF.
        std::snprintf(literal, sizeof literal, "0x%02X,", uchar(bytes.at(i)));
        body += literal;
        if ((i + 1) % 20 == 0)
            body += "\n\t";
    }
    // The closing zero byte has no comma after it and is not part of the length that the header
    // states.
    return body + "0x00";
}

// Hidden entries are listed too, so a temporary file left behind under a dot name would show.
// Sorting by name lets two listings be compared directly.
QStringList listing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Every header gives its declarations C linkage in C++.
const QByteArray headerOpening = "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
const QByteArray headerClosing = "#ifdef __cplusplus\n}\n#endif\n";

// One file to create before a run: its name inside the input folder and its contents. The order in
// a list of these is the order in which the paths are handed to the converter.
struct Input
{
    QString name;
    QByteArray bytes;
};

} // namespace

// Test columns store their values in QVariant, which needs these types registered. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Input>)
Q_DECLARE_METATYPE(QList<qint64>)
Q_DECLARE_METATYPE(marovex::OutputFormat)

class TestConverter : public QObject
{
    Q_OBJECT

private slots:
    void headerPathRule_data();
    void headerPathRule();
    void inputNames_data();
    void inputNames();
    void normalFormCPassesUnicodesTest();

    void generatedFiles_data();
    void generatedFiles();
    void largeInputMatchesPlainFormatting();
    void stringFormat_data();
    void stringFormat();
    void stringPiecesStayShort();
    void incbinFormatCarriesTheDigest();
    void folderChangedDuringTheRunFails();
    void contentDigest_data();
    void contentDigest();
    void headerIsTheSameInEveryFormat();
    void sameInputTwice();
    void emptyListGivesEmptyFiles();
    void folderInputs_data();
    void folderInputs();
    void tableText();
    void longGzipMembersAreMadeAgain_data();
    void longGzipMembersAreMadeAgain();
    void coffObject();
    void coffRefusesWhatItCannotHold_data();
    void coffRefusesWhatItCannotHold();
    void replacesPreviousOutput();
    void reportsProgress();
    void cancelWritesNothing();
    void errorsHaveTheirKind_data();
    void errorsHaveTheirKind();

    void failureLeavesPreviousFiles_data();
    void failureLeavesPreviousFiles();
    void formerlyRefusedNamesConvert_data();
    void formerlyRefusedNamesConvert();
#ifdef Q_OS_LINUX
    // The condition matches the one around the definition further down; a slot declared where it
    // is not defined would not link.
    void readErrorFails();
#endif
#ifdef Q_OS_UNIX
    void fullDiskFails();
#endif
};

// The rule works on the text of the path alone: whatever follows the last dot after the last slash
// is replaced by h, and a name with no dot gets .h added. None of these files has to exist.
void TestConverter::headerPathRule_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("header");

    QTest::newRow("windows path") << "C:/out/res.c" << "C:/out/res.h";
    QTest::newRow("cpp") << "/home/u/gen/blobs.cpp" << "/home/u/gen/blobs.h";
    QTest::newRow("last dot only") << "/tmp/a.b.cxx" << "/tmp/a.b.h";
    QTest::newRow("no extension") << "/tmp/noext" << "/tmp/noext.h";
    QTest::newRow("no folder") << "res.c" << "res.h";
    QTest::newRow("only an extension") << "/tmp/.c" << "/tmp/.h";
    // Nothing follows the last slash, so the name is empty and becomes just .h.
    QTest::newRow("trailing slash") << "/tmp/out/" << "/tmp/out/.h";
    // Only the end of the path may change. Replacing the text res.c wherever it occurs would
    // rename the folder as well.
    QTest::newRow("name repeated in folder") << "/x/res.c/res.c" << "/x/res.c/res.h";
    // The dot stands before the last slash, so it starts no extension and .h is added at the end.
    QTest::newRow("dot in folder only") << "/x.y/res" << "/x.y/res.h";
    QTest::newRow("backslash is no separator") << "C:\\out\\res.c" << "C:\\out\\res.h";
    // The path maps to itself, so source and header would be one file. A conversion refuses such
    // an output, as the row "output is its header" in failureLeavesPreviousFiles_data shows.
    QTest::newRow("header named like output") << "/tmp/res.h" << "/tmp/res.h";
}

void TestConverter::headerPathRule()
{
    QFETCH(QString, output);
    QFETCH(QString, header);
    QCOMPARE(headerPath(output), header);
}

void TestConverter::inputNames_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("identifier");

    QTest::newRow("png") << "C:/img/logo.png" << "logo.png" << "_logo_png";
    QTest::newRow("two dots") << "/data/archive.tar.gz" << "archive.tar.gz" << "_archive_tar_gz";
    QTest::newRow("no extension") << "/data/README" << "README" << "_README";
    QTest::newRow("leading digit") << "/m/3d.obj" << "3d.obj" << "_3d_obj";
    QTest::newRow("no folder") << "Font.TTF" << "Font.TTF" << "_Font_TTF";
    // Underscores in the name stay and the leading one is still added, so two at the start become
    // three.
    QTest::newRow("underscores kept") << "/f/__a_b.c" << "__a_b.c" << "___a_b_c";
    QTest::newRow("hyphen") << "/f/DejaVuSans-Bold.ttf" << "DejaVuSans-Bold.ttf" << "_DejaVuSans_Bold_ttf";
    QTest::newRow("space and hyphen") << "/data/my file-1.bin" << "my file-1.bin" << "_my_file_1_bin";
    // Runs are not collapsed: the two characters between 2 and 3 give two underscores.
    QTest::newRow("ascii punctuation") << "/p/a+b@c$d%1(2)[3]~&!^'`,;=#.x" << "a+b@c$d%1(2)[3]~&!^'`,;=#.x"
                                       << "_a_b_c_d_1_2__3____________x";
    QTest::newRow("backslash is no separator") << "C:\\img\\a.b" << "C:\\img\\a.b" << "_C__img_a_b";
    QTest::newRow("chinese") << "/i/图标.png" << "图标.png" << "_图标_png";
    QTest::newRow("non-ascii punctuation") << "/i/图标，副本 (1).png" << "图标，副本 (1).png" << "_图标_副本__1__png";
    QTest::newRow("cyrillic and accents") << "/i/файл-é.txt" << "файл-é.txt" << "_файл_é_txt";
    // The letter e followed by U+0301 is composed to the single character é in the identifier,
    // while the display name keeps the two characters it was given.
    QTest::newRow("decomposed accent composed")
        << QString::fromUtf8("/i/e\xcc\x81.png") << QString::fromUtf8("e\xcc\x81.png") << "_é_png";
    // There is no composed character for q with U+0307, so the mark stays separate and is kept
    // rather than turned into an underscore.
    QTest::newRow("combining mark kept")
        << QString::fromUtf8("/i/q\xcc\x87.png") << QString::fromUtf8("q\xcc\x87.png")
        << QString::fromUtf8("_q\xcc\x87_png");
    QTest::newRow("arabic-indic digits") << "/i/٣.bin" << "٣.bin" << "_٣_bin";
    // This letter takes two UTF-16 units in a QString. Judged unit by unit it would be two
    // surrogates, neither of them a letter.
    QTest::newRow("letter beyond the first plane") << "/i/𠀀.txt" << "𠀀.txt" << "_𠀀_txt";
    // Three characters give three underscores: the emoji counts once although it takes two UTF-16
    // units.
    QTest::newRow("symbols and emoji") << "/i/a°€😀b" << "a°€😀b" << "_a___b";
}

// Identifiers are made from names in normal form C by the engine's own
// tables (Unicode 14.0). Unicode's conformance test (Debian's unicode-data)
// checks them, on every line whose characters Unicode 14.0 has assigned:
// c2 == NFC(c1) == NFC(c2) == NFC(c3), and c4 == NFC(c4) == NFC(c5).
void TestConverter::normalFormCPassesUnicodesTest()
{
    const QString data = QStringLiteral("/usr/share/unicode");
    QFile ages(data + QStringLiteral("/DerivedAge.txt"));
    QVERIFY2(ages.open(QIODevice::ReadOnly), "install unicode-data (tools/dev.sh does)");
    // One flag for each code point from 0 to 0x10FFFF, set when Unicode 14.0 or an earlier version
    // assigned it.
    std::vector<bool> assigned(0x110000, false);
    // Matches both forms of line, a single code point and a range such as 0041..005A, and captures
    // the first, the optional last, and the major and minor version.
    const QRegularExpression range(QStringLiteral("^([0-9A-F]+)(?:\\.\\.([0-9A-F]+))?\\s*;\\s*(\\d+)\\.(\\d+)"));
    while (!ages.atEnd()) {
        const QRegularExpressionMatch match = range.match(QString::fromLatin1(ages.readLine()));
        // Version 14.0 becomes 1400 and 15.1 becomes 1501, so one comparison leaves out what came
        // later. Comment lines and blank lines do not match at all.
        if (!match.hasMatch() || match.captured(3).toInt() * 100 + match.captured(4).toInt() > 1400)
            continue;
        // A line for a single code point has no second capture; its first is then also its last,
        // and the loop below runs once.
        const uint last = (match.captured(2).isEmpty() ? match.captured(1) : match.captured(2)).toUInt(nullptr, 16);
        for (uint c = match.captured(1).toUInt(nullptr, 16); c <= last; ++c)
            assigned[c] = true;
    }

    QProcess bzcat;
    bzcat.start(QStringLiteral("bzcat"), {data + QStringLiteral("/NormalizationTest.txt.bz2")});
    // QProcess collects the output while it waits, so the whole list can be read after the program
    // has ended. A program that could not be started makes waitForFinished return false.
    QVERIFY2(bzcat.waitForFinished(60000) && bzcat.exitCode() == 0, "needs bzcat (bzip2) and unicode-data");
    int checked = 0;
    for (const QByteArray &line : bzcat.readAllStandardOutput().split('\n')) {
        // The comment after # is cut off before splitting, so a semicolon in it adds no column.
        // Lines beginning with @ are part headings and hold no test.
        const QList<QByteArray> columns = line.left(line.indexOf('#')).split(';');
        if (columns.size() < 5 || line.startsWith('@'))
            continue;
        std::vector<std::u32string> c;
        bool known = true;
        for (int i = 0; i < 5; ++i) {
            std::u32string text;
            // A column holds one or more code points in hexadecimal with spaces between them; each
            // becomes one char32_t of the text.
            for (const QByteArray &point : columns.at(i).simplified().split(' ')) {
                const uint value = point.toUInt(nullptr, 16);
                known = known && assigned[value];
                text.push_back(char32_t(value));
            }
            c.push_back(text);
        }
        // One unassigned character in any of the five columns drops the line: the engine's 14.0
        // tables know nothing of later characters, so a mismatch there would say nothing.
        if (!known)
            continue;
        ++checked;
        QVERIFY2(normalizedC(c[0]) == c[1] && normalizedC(c[1]) == c[1] && normalizedC(c[2]) == c[1]
                     && normalizedC(c[3]) == c[3] && normalizedC(c[4]) == c[3],
                 line.constData());
    }
    // Guards against passing without checking: if the files changed form and nearly every line
    // were skipped, the loop above would still succeed.
    QVERIFY2(checked > 18000, qPrintable(QString::number(checked)));
}

// The identifier is made from the display name and not from the path, the same two steps for each
// row, so the folders never reach it.
void TestConverter::inputNames()
{
    QFETCH(QString, input);
    QFETCH(QString, display);
    QFETCH(QString, identifier);

    QCOMPARE(displayName(input), display);
    QCOMPARE(arrayIdentifier(displayName(input)), identifier);
}

// The header column holds only the part between headerOpening and headerClosing, which
// generatedFiles adds itself. The source column is the whole file.
void TestConverter::generatedFiles_data()
{
    QTest::addColumn<QList<Input>>("inputs");
    QTest::addColumn<QString>("outputName");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("source");

    const QByteArray comment = " - Static cast to \"const char*\" when you want to use with strxxx functions\n";

    // The array has four entries but the length is 3: the zero byte at the end is extra, there so
    // that the data can be used as a C string.
    QTest::newRow("logo")
        << QList<Input>{{"logo.png", QByteArray("\x89\x50\x4E")}} << "res.c"
        << QByteArray("// logo.png" + comment
                      + "extern const unsigned char _logo_png[];\n"
                        "#define _logo_png_length 3\n\n")
        << QByteArray("const unsigned char _logo_png[] = \n{\n\t0x89,0x50,0x4E,0x00\n};\n\n");

    // C has no arrays without elements; the closing zero byte gives an empty file a valid array,
    // while its length stays 0.
    QTest::newRow("empty")
        << QList<Input>{{"empty", QByteArray()}} << "res.c"
        << QByteArray("// empty" + comment
                      + "extern const unsigned char _empty[];\n#define _empty_length 0\n\n")
        << QByteArray("const unsigned char _empty[] = \n{\n\t0x00\n};\n\n");

    const QByteArray line1 = "\t0x00,0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,"
                             "0x0A,0x0B,0x0C,0x0D,0x0E,0x0F,0x10,0x11,0x12,0x13,\n";
    const QByteArray line2 = "\t0x14,0x15,0x16,0x17,0x18,0x19,0x1A,0x1B,0x1C,0x1D,"
                             "0x1E,0x1F,0x20,0x21,0x22,0x23,0x24,0x25,0x26,0x27,\n";
    const QByteArray header20 = "// b.bin" + comment
        + "extern const unsigned char _b_bin[];\n#define _b_bin_length 20\n\n";
    // Exactly one full line: the break after the 20th byte is written although no data follows, so
    // 0x00 stands alone on the next line.
    QTest::newRow("20 bytes") << QList<Input>{{"b.bin", counting(20)}} << "res.c" << header20
                              << QByteArray("const unsigned char _b_bin[] = \n{\n" + line1
                                            + "\t0x00\n};\n\n");
    // The 21st byte, 0x14, starts the second line and shares it with the closing zero. The header
    // differs from the 20-byte one only in the number, so a copy is altered.
    QTest::newRow("21 bytes")
        << QList<Input>{{"b.bin", counting(21)}} << "res.c"
        << QByteArray(header20).replace("length 20", "length 21")
        << QByteArray("const unsigned char _b_bin[] = \n{\n" + line1 + "\t0x14,0x00\n};\n\n");
    QTest::newRow("40 bytes")
        << QList<Input>{{"b.bin", counting(40)}} << "res.c"
        << QByteArray(header20).replace("length 20", "length 40")
        << QByteArray("const unsigned char _b_bin[] = \n{\n" + line1 + line2 + "\t0x00\n};\n\n");

    // The length is given because the first byte is zero; without it the QByteArray would end
    // there and be empty. The row also shows two upper-case digits for small and large values
    // alike.
    QTest::newRow("0x00 and 0xFF")
        << QList<Input>{{"z", QByteArray("\x00\xff\x0f\xf0", 4)}} << "res.c"
        << QByteArray("// z" + comment + "extern const unsigned char _z[];\n#define _z_length 4\n\n")
        << QByteArray("const unsigned char _z[] = \n{\n\t0x00,0xFF,0x0F,0xF0,0x00\n};\n\n");

    // The names are in reverse alphabetical order, so sorted output would fail: files named
    // directly keep the order of the list.
    QTest::newRow("two inputs in order")
        << QList<Input>{{"second.txt", "B"}, {"first.txt", "A\n"}} << "res.c"
        << QByteArray("// second.txt" + comment
                      + "extern const unsigned char _second_txt[];\n#define _second_txt_length 1\n\n"
                        "// first.txt"
                      + comment
                      + "extern const unsigned char _first_txt[];\n#define _first_txt_length 2\n\n")
        << QByteArray("const unsigned char _second_txt[] = \n{\n\t0x42,0x00\n};\n\n"
                      "const unsigned char _first_txt[] = \n{\n\t0x41,0x0A,0x00\n};\n\n");

    // The comment keeps the file's name as it is; the identifier is mapped.
    QTest::newRow("non-ascii name, placeholders kept")
        << QList<Input>{{"图标 %1.v2.png", "\x7f"}} << "res.c"
        << QByteArray("// 图标 %1.v2.png" + comment
                      + "extern const unsigned char _图标__1_v2_png[];\n"
                        "#define _图标__1_v2_png_length 1\n\n")
        << QByteArray("const unsigned char _图标__1_v2_png[] = \n{\n\t0x7F,0x00\n};\n\n");

    // A const array at namespace scope has internal linkage in C++, and
    // its name is mangled on some ABIs: C++ outputs define it extern "C".
    const QByteArray logoHeader = "// logo.png" + comment
        + "extern const unsigned char _logo_png[];\n#define _logo_png_length 3\n\n";
    // The output's extension alone decides on the extern "C" form, and case counts: res.C is C++
    // while res.c is C.
    for (const char *name : {"res.cpp", "res.CXX", "res.cc", "res.c++", "res.C", "res.cp", "res.Cpp"}) {
        QTest::addRow("C++ output %s", name)
            << QList<Input>{{"logo.png", QByteArray("\x89\x50\x4E")}} << name << logoHeader
            << QByteArray("extern \"C\" const unsigned char _logo_png[] = \n{\n\t0x89,0x50,0x4E,0x00\n};\n\n");
    }
    // Only the last extension counts, so res.cpp.c is C. Extensions not taken for C++ sources, and
    // names with none, get the plain C form too.
    for (const char *name : {"res.cpp.c", "res.hpp", "res.cppm", "noextension"}) {
        QTest::addRow("C output %s", name)
            << QList<Input>{{"logo.png", QByteArray("\x89\x50\x4E")}} << name << logoHeader
            << QByteArray("const unsigned char _logo_png[] = \n{\n\t0x89,0x50,0x4E,0x00\n};\n\n");
    }
}

void TestConverter::generatedFiles()
{
    QFETCH(QList<Input>, inputs);
    QFETCH(QString, outputName);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, source);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Inputs and outputs get folders of their own, so that the listing of out at the end holds
    // nothing but what the run made.
    QDir(dir.path()).mkdir(QStringLiteral("in"));
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    QStringList paths;
    for (const Input &input : inputs) {
        paths << dir.filePath(QStringLiteral("in/") + input.name);
        writeFile(paths.last(), input.bytes);
    }

    const QString output = dir.filePath(QStringLiteral("out/") + outputName);
    QString error;
    QVERIFY2(convertFiles(paths, output, &error), qPrintable(error));
    // The whole header is compared, so anything extra before, between or after the declarations
    // fails too.
    QCOMPARE(readFile(headerPath(output)), headerOpening + header + headerClosing);
    QCOMPARE(readFile(output), source);
    // Two entries, source and header: a temporary file left behind, hidden or not, would make it
    // three.
    QCOMPARE(listing(dir.filePath(QStringLiteral("out"))).size(), 2);
}

void TestConverter::largeInputMatchesPlainFormatting()
{
    // Several read chunks, and a length that ends mid-line.
    QTemporaryDir dir;
    // The size is 3145735 bytes. Divided by 20 that leaves 15, so the last line holds 15 bytes and
    // then the closing zero.
    const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 7, 42);
    const QString input = dir.filePath(QStringLiteral("big.raw"));
    writeFile(input, bytes);

    const QString output = dir.filePath(QStringLiteral("res.c"));
    QVERIFY(convertFiles({input}, output));
    QCOMPARE(readFile(output),
             "const unsigned char _big_raw[] = \n{\n" + referenceBody(bytes) + "\n};\n\n");
    QVERIFY(readFile(headerPath(output)).contains("#define _big_raw_length 3145735\n"));
}

namespace {

// Digests all the bytes in a single call. The split calls that real reading may make are checked
// in contentDigest.
quint64 digestOf(const QByteArray &bytes)
{
    ContentDigest digest;
    digest.add(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
    return digest.value();
}

// Returns the generated source, or the error text if the conversion failed, so that the caller's
// comparison then fails and shows the reason. Calling it again with the same names in the same
// folder overwrites the input and the output.
QByteArray convertOne(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes,
                      const QString &outputName, OutputFormat format)
{
    const QString input = dir.filePath(name);
    writeFile(input, bytes);
    TestOptions options;
    options.format = format;
    const QString output = dir.filePath(outputName);
    QString error;
    if (!convertPaths({input}, output, options, &error))
        return error.toUtf8();
    return readFile(output);
}

// GCC can warn about string literals longer than the C standard obliges compilers to accept. This
// stands at the top of the source in the string format, even for an empty file.
const QByteArray stringPrologue = "#if defined(__GNUC__)\n#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n"
                                  "#endif\n\n";

} // namespace

// No zero byte is written out in these expectations: a C string literal ends in one by itself, so
// the array has the same contents as in the array format.
void TestConverter::stringFormat_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("outputName");
    QTest::addColumn<QByteArray>("source");

    // The empty literal still holds its terminator, so the array has one element, as the array
    // format gives with 0x00.
    QTest::newRow("empty") << QByteArray() << "res.c"
                           << QByteArray(stringPrologue + "const unsigned char _in_bin[] =\n\"\";\n\n");
    // Octal escapes always have three digits, so the digit after one is a
    // byte of its own; "?" is escaped so no trigraph forms.
    QTest::newRow("escapes") << QByteArray("A\"\\?\?/\n\t\0" "9\x7f" "7\xff", 13) << "res.c"
                             << QByteArray(stringPrologue
                                           + "const unsigned char _in_bin[] =\n"
                                             "\"A\\\"\\\\\\?\\?/\\n\\t\\0009\\1777\\377\";\n\n");
    QTest::newRow("C++") << QByteArray("ok") << "res.cpp"
                         << QByteArray(stringPrologue + "extern \"C\" const unsigned char _in_bin[] =\n\"ok\";\n\n");
}

void TestConverter::stringFormat()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, outputName);
    QFETCH(QByteArray, source);

    QTemporaryDir dir;
    QCOMPARE(convertOne(dir, QStringLiteral("in.bin"), bytes, outputName, OutputFormat::String), source);
}

// Long data is split into adjacent literals, one per line, which the compiler joins. Some
// compilers limit the length of a single literal, hence the bound on each line.
void TestConverter::stringPiecesStayShort()
{
    QTemporaryDir dir;
    const QByteArray source =
        convertOne(dir, QStringLiteral("in.bin"), randomBytes(300000, 4), QStringLiteral("res.c"), OutputFormat::String);
    const QList<QByteArray> lines = source.split('\n');
    int pieces = 0;
    for (const QByteArray &line : lines) {
        // Lines not starting with a quote are the prologue, the declaration and blank lines; only
        // the pieces themselves are measured.
        if (!line.startsWith('"'))
            continue;
        ++pieces;
        QVERIFY2(line.size() < 4100, QByteArray::number(line.size()));
    }
    // At under 4100 characters a line, 300000 bytes need at least 74 lines even at one character a
    // byte, and many random bytes need an escape of several. The check also fails if no piece was
    // found at all.
    QVERIFY(pieces > 100);
}

void TestConverter::incbinFormatCarriesTheDigest()
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("logo.png"));
    const QByteArray source =
        convertOne(dir, QStringLiteral("logo.png"), "PNG", QStringLiteral("res.c"), OutputFormat::Incbin);
    // xxhsum -H1 of "PNG".
    QVERIFY2(source.contains("\n        \".incbin \\\"" + QFileInfo(input).absoluteFilePath().toUtf8()
                             + "\\\", 0, 3\\n\"\n        \"/* content xxh64 "
                             + QByteArray::number(digestOf("PNG"), 16).rightJustified(16, '0')
                             + " */\\n\"\n        \".org 1b + 3\\n\"\n        \".byte 0\\n\"\n"),
             source.constData());
    QVERIFY(source.contains("MAROVEX_SYMBOL(_logo_png) \":\\n\""));
    // A compiler that defines _MSC_VER but not __GNUC__ stops at the very first lines with a clear
    // message, instead of failing on the assembler text below.
    QVERIFY(source.startsWith("#if defined(_MSC_VER) && !defined(__GNUC__)\n#error "));

    // The same size, other bytes: the source changes, so no cache that keys
    // on it hands out the old object.
    const QByteArray other =
        convertOne(dir, QStringLiteral("logo.png"), "PNH", QStringLiteral("res.c"), OutputFormat::Incbin);
    QVERIFY(other != source);
    // The digest has a fixed width and the two files are equally long, so the digits of the digest
    // are all that may differ.
    QCOMPARE(other.size(), source.size());

    QString error;
    TestOptions options;
    options.format = OutputFormat::Incbin;
    // Given a folder as input, the run in this format must fail, and the message has to mention
    // the folder.
    QVERIFY(!convertPaths({dir.path()}, dir.filePath(QStringLiteral("other.c")), options, &error));
    QVERIFY2(error.contains(QLatin1String("folder")), qPrintable(error));
}

// Known values of XXH64 (seed 0), as `xxhsum -H1` prints them, fed in every
// split, so pieces that straddle the 32-byte stripes add up alike.
// A file added to a walked folder after it was listed would be missing
// from outputs that look newer than the folder: the run fails instead, and
// leaves the previous files.
void TestConverter::folderChangedDuringTheRunFails()
{
    // The late file goes into a subfolder, so watching only the folder named on the input list
    // would not be enough.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("www/css")));
    writeFile(dir.filePath(QStringLiteral("www/index.html")), "index");
    writeFile(dir.filePath(QStringLiteral("www/css/site.css")), "css");
    const QString output = dir.filePath(QStringLiteral("res.c"));
    writeFile(output, "previous");

    TestOptions options;
    // The flag makes the callback add the file once, at the first progress report. It stays set
    // for the second run below, which therefore sees a folder that no longer changes.
    bool added = false;
    options.control.progress = [&](qint64, qint64) {
        if (!added) {
            added = true;
            writeFile(dir.filePath(QStringLiteral("www/css/late.css")), "late");
        }
    };
    QString error;
    QVERIFY(!convertPaths({dir.filePath(QStringLiteral("www"))}, output, options, &error));
    // The message names the folder that changed, www/css, and not the www that was given as input.
    QCOMPARE(error, QStringLiteral("Cannot embed the folder \"%1\": it changed during the run; run again")
                        .arg(dir.filePath(QStringLiteral("www/css"))));
    QCOMPARE(readFile(output), QByteArray("previous"));
    // Only the source existed before the run, so a header appearing now would be half of a result.
    QVERIFY(!QFile::exists(headerPath(output)));

    // Run again, it takes the new file.
    QVERIFY2(convertPaths({dir.filePath(QStringLiteral("www"))}, output, options, &error), qPrintable(error));
    QVERIFY(readFile(headerPath(output)).contains("// css/late.css - "));
}

void TestConverter::contentDigest_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint64>("expected");

    // 31 bytes are one short of a 32-byte stripe, so this value comes from the handling of short
    // input alone.
    QByteArray count31;
    for (int i = 0; i < 31; ++i)
        count31 += char(i);
    // 100 bytes are three full stripes and 4 bytes over, so both the stripes and the remainder
    // take part in the result.
    QByteArray sevens;
    for (int i = 0; i < 100; ++i)
        sevens += char((i * 7) & 255);
    QTest::newRow("empty") << QByteArray() << Q_UINT64_C(0xef46db3751d8e999);
    QTest::newRow("one byte") << QByteArray("a") << Q_UINT64_C(0xd24ec4f1a98c6e5b);
    QTest::newRow("abc") << QByteArray("abc") << Q_UINT64_C(0x44bc2cf5ad770999);
    QTest::newRow("31 bytes") << count31 << Q_UINT64_C(0xc346d2b59b4d8ee1);
    QTest::newRow("100 bytes") << sevens << Q_UINT64_C(0x8e2272c08247d5db);
}

void TestConverter::contentDigest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint64, expected);
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    // Every split from 0 to the full size is tried, so one of the two pieces can be empty. With
    // 100 bytes split at 40, the first call ends 8 bytes into the second stripe and the second
    // call has to complete it. For empty input the loop runs once.
    for (int split = 0; split <= bytes.size(); ++split) {
        ContentDigest digest;
        digest.add(data, split);
        digest.add(data + split, bytes.size() - split);
        QCOMPARE(digest.value(), expected);
    }
}

// Code that includes the header need not know which format the source was made in, so changing the
// format must leave the header untouched.
void TestConverter::headerIsTheSameInEveryFormat()
{
    QTemporaryDir dir;
    const QStringList inputs = {dir.filePath(QStringLiteral("a.bin")), dir.filePath(QStringLiteral("图标.png"))};
    writeFile(inputs.at(0), randomBytes(1000, 5));
    // An empty file is one of the inputs because its length and its array are the special case in
    // each format.
    writeFile(inputs.at(1), QByteArray());
    QByteArray headers[3];
    const OutputFormat formats[3] = {OutputFormat::Array, OutputFormat::String, OutputFormat::Incbin};
    for (int i = 0; i < 3; ++i) {
        TestOptions options;
        options.format = formats[i];
        // Each format writes to its own pair of names; the names must not show in the header, or
        // the comparisons below would fail.
        const QString output = dir.filePath(QStringLiteral("res%1.c").arg(i));
        QVERIFY(convertPaths(inputs, output, options));
        headers[i] = readFile(headerPath(output));
    }
    // Shows that the headers compared next have real contents and are not merely equal because all
    // are empty.
    QVERIFY(headers[0].contains("#define _a_bin_length 1000\n"));
    QCOMPARE(headers[1], headers[0]);
    QCOMPARE(headers[2], headers[0]);
}

void TestConverter::sameInputTwice()
{
    // However it is spelt, one file gives one array: two would not compile.
    QTemporaryDir dir;
    // The folder has to exist: on Unix the path sub/../a.bin can be opened only if sub is there.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString input = dir.filePath(QStringLiteral("a.bin"));
    writeFile(input, "xy");
    const QString output = dir.filePath(QStringLiteral("res.c"));

    QString error;
    // The list holds the path itself, a longer spelling of it and the same path again. Comparing
    // the strings would catch only the last.
    QVERIFY2(convertFiles({input, dir.filePath(QStringLiteral("sub/../a.bin")), input}, output, &error),
             qPrintable(error));
    QCOMPARE(readFile(output), QByteArray("const unsigned char _a_bin[] = \n{\n\t0x78,0x79,0x00\n};\n\n"));
    QCOMPARE(readFile(headerPath(output)).count("#define _a_bin_length 2\n"), 1);
}

void TestConverter::emptyListGivesEmptyFiles()
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("res.c"));
    writeFile(output, "old");
    // An empty list is no error. The earlier source is replaced by an empty file, and the header
    // keeps only its linkage lines.
    QVERIFY(convertFiles({}, output));
    QCOMPARE(readFile(output), QByteArray());
    QCOMPARE(readFile(headerPath(output)), headerOpening + headerClosing);
}

// Files found in folders are named by their relative paths, and their
// identifiers come from those names; what would clash or loop is refused.
void TestConverter::folderInputs_data()
{
    QTest::addColumn<QStringList>("files");   // created under the run's folder
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("expected"); // the header's "name identifier" pairs, or the reason's start

    // The files are created in another order than they are expected: those of a folder come out
    // sorted by relative path. The path in the identifier keeps the two site.css files apart.
    QTest::newRow("equal names in two subfolders")
        << QStringList{"www/css/site.css", "www/js/site.css", "www/index.html"} << QStringList{"www"}
        << "out/res.c" << QByteArray("css/site.css _css_site_css|index.html _index_html|js/site.css _js_site_css");
    // A file named directly goes by its bare name and keeps its place in the list, before the
    // folder's files here.
    QTest::newRow("a folder and a file named directly")
        << QStringList{"www/图标/a b.png", "logo.png"} << QStringList{"logo.png", "www"} << "out/res.c"
        << QByteArray("logo.png _logo_png|图标/a b.png _图标_a_b_png");
    // Both a-b/x and a_b/x map to _a_b_x, since the hyphen, the slash and the underscore all end
    // up as underscores.
    QTest::newRow("names that map to one identifier")
        << QStringList{"www/a-b/x", "www/a_b/x"} << QStringList{"www"} << "out/res.c"
        << QByteArray("Cannot convert");
    // The relative path css/site.css and the plain name css_site.css both give _css_site_css, so
    // the clash is found across the two kinds of input.
    QTest::newRow("a subfolder's file against a file named directly")
        << QStringList{"www/css/site.css", "css_site.css"} << QStringList{"www", "css_site.css"} << "out/res.c"
        << QByteArray("Cannot convert");
    // The output would itself be one of the files that the folder holds, so the run is refused
    // before it writes anything.
    QTest::newRow("output inside a walked folder")
        << QStringList{"www/a.txt"} << QStringList{"www"} << "www/res.c" << QByteArray("Cannot write");
    // Hidden folders are not walked: the file keep is missing from the expected pairs, and for the
    // same reason an output in there does not clash.
    QTest::newRow("output in a hidden folder inside")
        << QStringList{"www/a.txt", "www/.gen/keep"} << QStringList{"www"} << "www/.gen/res.c"
        << QByteArray("a.txt _a_txt");
    // No files are created, and the run still succeeds with a header that declares nothing.
    QTest::newRow("empty folder") << QStringList() << QStringList{"www"} << "out/res.c" << QByteArray();
}

void TestConverter::folderInputs()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, inputs);
    QFETCH(QString, output);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));
    // Made here for every row, since the "empty folder" row lists no file whose path would create
    // it.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("www")));
    for (const QString &file : files) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(file)).path()));
        writeFile(dir.filePath(file), file.toUtf8());
    }
    QStringList paths;
    for (const QString &input : inputs)
        paths << dir.filePath(input);
    const QMap<QString, QByteArray> before = snapshot(dir.filePath(QStringLiteral("out")));

    QString error;
    const bool converted = bool(convertPaths(paths, dir.filePath(output), TestOptions(), &error));
    if (expected.startsWith("Cannot ")) {
        QVERIFY(!converted);
        QVERIFY2(error.startsWith(QString::fromUtf8(expected)), qPrintable(error));
        // After a refusal the output folder must be unchanged. The next check covers the row whose
        // output lies in www instead.
        QCOMPARE(snapshot(dir.filePath(QStringLiteral("out"))), before);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("www/res.c"))));
        return;
    }
    QVERIFY2(converted, qPrintable(error));
    QList<QByteArray> pairs;
    const QList<QByteArray> lines = readFile(headerPath(dir.filePath(output))).split('\n');
    // The declaration is read from the line after the comment, so the loop stops one line before
    // the end.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i).startsWith("// ")) {
            // The name lies between the three characters of "// " and the fixed text that follows
            // it.
            const QByteArray name = lines.at(i).mid(3, lines.at(i).indexOf(" - Static cast") - 3);
            const QByteArray declaration = lines.at(i + 1);
            // 27 is the length of "extern const unsigned char " with its last space, and 3 that of
            // "[];" at the end of the line.
            const QByteArray identifier = declaration.mid(27, declaration.size() - 27 - 3);
            pairs << name + ' ' + identifier;
        }
    }
    // The pairs are joined in the order of the header, so a wrong order fails as well as a wrong
    // name.
    QCOMPARE(pairs.join('|'), expected);
}

// A gzip member longer than the engine holds in memory is measured, then
// made again from the file straight into the source: the output must be
// the same bytes as when every member is held.
void TestConverter::longGzipMembersAreMadeAgain_data()
{
    QTest::addColumn<marovex::OutputFormat>("format");
    QTest::newRow("array") << marovex::OutputFormat::Array;
    QTest::newRow("string") << marovex::OutputFormat::String;
}

void TestConverter::longGzipMembersAreMadeAgain()
{
    QFETCH(marovex::OutputFormat, format);
    // Without zlib no gzip members can be made, so the test is reported as skipped rather than
    // passed.
    if (!marovex::gzipAvailable())
        QSKIP("built without zlib");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("www"));
    // Words drawn at random compress to about a third: members of about
    // 110 KB (several chunks of source) and 700 bytes; random bytes are kept
    // as they are.
    QByteArray words;
    const QByteArray noise = randomBytes(400000, 7);
    // The alphabet has 29 characters: 26 letters, a space, a dot and a line feed. The cast keeps
    // the index from being negative where char is signed.
    for (int i = 0; i < noise.size(); ++i)
        words += "abcdefghijklmnopqrstuvwxyz .\n"[static_cast<unsigned char>(noise[i]) % 29];
    writeFile(dir.filePath(QStringLiteral("www/long.txt")), words);
    writeFile(dir.filePath(QStringLiteral("www/short.txt")), words.left(2000));
    writeFile(dir.filePath(QStringLiteral("www/noise.bin")), randomBytes(50000, 8));

    QByteArray expected;
    // The first limit is the default, whose output becomes the expectation. A limit of 1000 bytes
    // still holds the short text's member but not the long one's, and 0 holds neither.
    for (const std::int64_t held : {marovex::Request().heldMemberLimit, std::int64_t(1000), std::int64_t(0)}) {
        TestOptions options;
        options.format = format;
        options.table = QStringLiteral("web");
        marovex::Request request = testRequest({dir.filePath(QStringLiteral("www"))},
                                               dir.filePath(QStringLiteral("out-%1.c").arg(held)), options);
        request.compression = marovex::Compression::Gzip;
        request.heldMemberLimit = held;
        const marovex::Result result = marovex::convert(request, {});
        QVERIFY(!result.error);
        // Source and header are joined so that one comparison covers both. The runs write to
        // differently named files, so the text must not contain the name of its own output.
        const QByteArray output = readFile(dir.filePath(QStringLiteral("out-%1.c").arg(held)))
            + readFile(dir.filePath(QStringLiteral("out-%1.h").arg(held)));
        if (expected.isEmpty()) {
            // Both texts stored as gzip, the noise as it is.
            QCOMPARE(output.count(", \"gzip\", "), 2);
            expected = output;
        } else {
            QVERIFY2(output == expected, qPrintable(QStringLiteral("held up to %1 bytes").arg(held)));
        }
    }
}

// The table's declarations and definition, byte for byte; the compile test
// shows that they work.
void TestConverter::tableText()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("www/b")));
    writeFile(dir.filePath(QStringLiteral("www/b/c.txt")), "C");
    // A quote and a question mark both need care inside a C string. In the identifier they become
    // underscores like the dot.
    writeFile(dir.filePath(QStringLiteral("www/a\"?.txt")), "A!");
    const QString output = dir.filePath(QStringLiteral("res.c"));
    TestOptions options;
    options.table = QStringLiteral("assets");
    QString error;
    QVERIFY2(convertPaths({dir.filePath(QStringLiteral("www"))}, output, options, &error), qPrintable(error));

    const QByteArray header = readFile(headerPath(output));
    // MSVC leaves __cplusplus at an old value unless told otherwise and gives the real version in
    // _MSVC_LANG, so both are asked.
    const QByteArray cpp17 =
        "#if defined(__cplusplus) && (__cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))\n";
    QVERIFY(header.startsWith("#include <stddef.h>\n" + cpp17 + "#include <string_view>\n"));
    // The includes stand before the extern "C" block: string_view declares templates, which may
    // not have C linkage.
    QVERIFY(header.contains("#endif\n\n" + headerOpening));
    // The C struct, and C++ functions that leave its layout as it is.
    QVERIFY(header.contains(
        "#define assets_file_b_c_txt_length 1\n\n"
        "struct assets_file {\n"
        "\tconst char *name;          /* as the table sorts and finds it */\n"
        "\tconst unsigned char *data; /* the bytes as stored, then a zero byte */\n"
        "\tsize_t size;               /* how many bytes are stored */\n"
        "\tsize_t original_size;      /* the file's own size */\n"
        "\tconst char *encoding;      /* \"gzip\" when stored compressed, else NULL */\n"
        "\tconst char *mime_type;     /* the media type to send it as */\n"
        "\tconst char *etag;          /* a strong HTTP ETag of the file's own bytes, quoted */\n"
        + cpp17));
    // The count is a macro, so it can be used in constant expressions. The inline C++ functions
    // come after the linkage block has been closed.
    QVERIFY(header.contains(
        "#endif\n"
        "};\n"
        "extern const struct assets_file assets[]; /* sorted by name, byte-wise (strcmp) */\n"
        "#define assets_count 2\n"
        "const struct assets_file *assets_find(const char *name); /* NULL when there is none */\n\n"
        + headerClosing + "\n" + cpp17 + "inline assets_file::range assets_file::all() noexcept\n"));
    QVERIFY(header.endsWith("\treturn nullptr;\n}\n#endif\n"));
    const QByteArray source = readFile(output);
    // Arrays of a folder's files are named after the table too, so that
    // another table holding the same names links beside this one.
    QVERIFY(source.startsWith("const unsigned char assets_file_a_txt[] = \n{\n\t0x41,0x21,0x00\n};\n\n"));
    // Entries are sorted by name, so the one beginning with a precedes b/c.txt although it was
    // written second. Both sizes are equal and the encoding is NULL because nothing is compressed
    // here.
    QVERIFY(source.contains("const struct assets_file assets[] = {\n"
                            "\t{\"a\\\"\\?.txt\", assets_file_a_txt, 2, 2, NULL, \"text/plain; charset=utf-8\", "
                            "\"\\\"d1606128e31d6b24\\\"\"},\n"
                            "\t{\"b/c.txt\", assets_file_b_c_txt, 1, 1, NULL, \"text/plain; charset=utf-8\", "
                            "\"\\\"13fc4b62f74907d4\\\"\"},\n"
                            "};\n"));
    // The generated source does without string.h.
    QVERIFY(!source.contains("string.h"));
    QVERIFY(source.contains("size_t assets_high = 2;"));

    // Without a table, not a byte of it.
    QVERIFY(convertFiles({dir.filePath(QStringLiteral("www"))}, output, &error));
    // The first run filled both files with this name, so the check also shows that they were
    // replaced in full.
    QVERIFY(!readFile(output).contains("assets"));
    QVERIFY(!readFile(headerPath(output)).contains("stddef"));
}

// The object's layout, byte for byte where it matters: no time stamp, the
// arrays at aligned offsets each with its zero byte, the same bytes on every
// run, and the header of the source formats.
void TestConverter::coffObject()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString hello = dir.filePath(QStringLiteral("hello.txt"));
    const QString other = dir.filePath(QStringLiteral("other.bin"));
    writeFile(hello, "Hello");
    writeFile(other, "\x01\x02");
    const QString object = dir.filePath(QStringLiteral("res.obj"));
    TestOptions options;
    options.format = OutputFormat::Coff;
    QString error;
    QVERIFY2(convertPaths({hello, other}, object, options, &error), qPrintable(error));
    const QByteArray bytes = readFile(object);

    QCOMPARE(bytes.left(8), QByteArray("\x64\x86\x01\x00\x00\x00\x00\x00", 8)); // x64, 1 section, no time
    // The file header takes 20 bytes and the first section header follows it. A section name fills
    // eight bytes and is padded with zeros.
    QCOMPARE(bytes.mid(20, 8), QByteArray(".rdata\0\0", 8));
    // The data starts at 60, after the 20 bytes of file header and 40 of section header. Hello and
    // its zero byte take 6 bytes, padding brings them to 16, and the second file begins there with
    // its own zero byte after it.
    QCOMPARE(bytes.mid(60, 19), QByteArray("Hello\0\0\0\0\0\0\0\0\0\0\0\x01\x02\0", 19));
    // Read now, because the second run below writes the same header again.
    const QByteArray header = readFile(headerPath(object));
    QVERIFY(convertPaths({hello, other}, object, options, &error));
    QCOMPARE(readFile(object), bytes);

    QVERIFY(convertFiles({hello, other}, dir.filePath(QStringLiteral("res.c")), &error));
    QCOMPARE(header, readFile(dir.filePath(QStringLiteral("res.h"))));

    // No files: an object with nothing in it, still one that links.
    QVERIFY(convertPaths(QStringList(), object, options, &error));
    // The header says no sections and no symbols, and puts the symbol table at offset 20 (0x14),
    // right behind itself. What follows is the string table, whose size of 4 counts only its own
    // size field.
    QCOMPARE(readFile(object), QByteArray("\x64\x86\0\0\0\0\0\0\x14\0\0\0\0\0\0\0\0\0\0\0\x04\0\0\0", 24));
}

void TestConverter::coffRefusesWhatItCannotHold_data()
{
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("reason");

    // The 64-bit type is needed for the products below: four times this value is 2 to the power of
    // 32, more than an int can hold.
    const qint64 gib = qint64(1) << 30;
    // Exactly 4 GiB is already too much, since a 32-bit size ends one byte below it.
    QTest::newRow("a file of 4 GiB") << QList<qint64>{4 * gib} << QString()
                                     << "Cannot put \"%1/f0\" into a COFF object: it is 4 GiB or larger";
    // Each file fits by itself. The first two stay below 4 GiB together, and the third takes the
    // sum past it, so it is the one named.
    QTest::newRow("files of 4 GiB together") << QList<qint64>{5, 2 * gib, 2 * gib} << QString()
                                             << "Cannot put \"%1/f2\" into the COFF object: with the files before it";
    // The size is harmless here; the refusal comes from asking for a table in this format.
    QTest::newRow("a table") << QList<qint64>{5} << QStringLiteral("assets")
                             << "a COFF object holds no table";
}

void TestConverter::coffRefusesWhatItCannotHold()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(QString, table);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList inputs;
    for (const qint64 size : sizes) {
        // Sparse: no disk space, and the refusal comes before any byte is read.
        QFile file(dir.filePath(QStringLiteral("f%1").arg(inputs.size())));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A file system that cannot hold a file of this size is no fault of the converter, so the
        // test is skipped there.
        if (!file.resize(size))
            QSKIP("this file system has no room for files of that size");
        inputs << file.fileName();
    }
    TestOptions options;
    options.format = OutputFormat::Coff;
    options.table = table;
    const QString object = dir.filePath(QStringLiteral("res.obj"));
    QString error;
    QVERIFY(!convertPaths(inputs, object, options, &error));
    // The placeholder stands for the temporary folder, known only now. One reason has none, and
    // calling arg on it would only give a warning.
    if (reason.contains(QLatin1String("%1")))
        reason = reason.arg(QDir::toNativeSeparators(dir.path()));
    QVERIFY2(error.startsWith(reason), qPrintable(error));
    QVERIFY(!QFile::exists(object));
    QVERIFY(!QFile::exists(headerPath(object)));
}

void TestConverter::replacesPreviousOutput()
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("a"));
    writeFile(input, "A");
    const QString output = dir.filePath(QStringLiteral("res.c"));
    // The earlier files are much longer than the new ones, so writing over them without cutting
    // them off would leave a tail of old bytes.
    writeFile(output, QByteArray(10000, 'x'));
    writeFile(headerPath(output), QByteArray(10000, 'y'));

    QVERIFY(convertFiles({input}, output));
    QCOMPARE(readFile(output), QByteArray("const unsigned char _a[] = \n{\n\t0x41,0x00\n};\n\n"));
    QVERIFY(readFile(headerPath(output)).contains("\n// a - "));
#ifdef Q_OS_UNIX
    // A new file gets the usual permissions, not those of a private temporary file.
    QVERIFY(QFileInfo(output).permission(QFileDevice::ReadOther));
#endif
}

void TestConverter::reportsProgress()
{
    QTemporaryDir dir;
    const QStringList inputs = {dir.filePath(QStringLiteral("a.bin")), dir.filePath(QStringLiteral("b.bin"))};
    writeFile(inputs.at(0), randomBytes(100000, 1));
    writeFile(inputs.at(1), randomBytes(5, 2));

    QList<qint64> done;
    qint64 measured = 0;
    TestOptions options;
    // The total is 0 until the inputs have been measured beside the run;
    // from then on it is their whole size.
    options.control.progress = [&](qint64 bytes, qint64 total) {
        // The two files have 100000 and 5 bytes. The total is either still unknown, given as 0, or
        // already complete; a partial sum is not allowed.
        QVERIFY(total == 0 || total == qint64(100005));
        // Once the total is known it may not go back to 0.
        QVERIFY(total >= measured);
        measured = total;
        done << bytes;
    };
    QVERIFY(convertPaths(inputs, dir.filePath(QStringLiteral("res.c")), options));
    QVERIFY(done.size() >= 3);
    // Equal neighbours are allowed, steps backwards are not, so a progress bar never moves back.
    QVERIFY(std::is_sorted(done.begin(), done.end()));
    // The last report has to reach the whole size, or a finished run would look unfinished.
    QCOMPARE(done.last(), qint64(100005));
}

void TestConverter::cancelWritesNothing()
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("big.bin"));
    writeFile(input, randomBytes(1 << 20, 3));
    const QString output = dir.filePath(QStringLiteral("res.c"));
    writeFile(output, "earlier source");
    // Taken before the run and compared after it: a temporary file left by the cancelled run, or a
    // new header, would change it.
    const QStringList before = listing(dir.path());

    std::atomic<bool> cancel{false};
    int calls = 0;
    TestOptions options;
    options.control.cancel = &cancel;
    // Cancelling from inside the first report makes the moment the same on each run, without a
    // second thread or any waiting.
    options.control.progress = [&](qint64, qint64) {
        ++calls;
        cancel = true;
    };
    QString error;
    const Result result = convertPaths({input}, output, options, &error);
    QVERIFY(!result);
    QCOMPARE(int(result.error->kind), int(ErrorKind::Cancelled));
    QCOMPARE(error, QStringLiteral("Cancelled"));
    // No further report may come after the flag has been set.
    QCOMPARE(calls, 1);
    QCOMPARE(readFile(output), QByteArray("earlier source"));
    QCOMPARE(listing(dir.path()), before);
}

// A system error of 0 stands for a refusal made by the converter itself, whose system reason has
// to be empty.
void TestConverter::errorsHaveTheirKind_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("systemError");

    const int usage = int(ErrorKind::Usage);
    const int input = int(ErrorKind::Input);
    const int output = int(ErrorKind::Output);
    // 48 is not a power of two, which an alignment has to be.
    QTest::newRow("alignment") << "a.bin" << "res.c" << 48 << QString() << usage << 0;
    // The table's name is used as a C identifier, and static is a keyword.
    QTest::newRow("table name") << "a.bin" << "res.c" << 0 << "static" << usage << 0;
    QTest::newRow("own header") << "a.bin" << "res.h" << 0 << QString() << usage << 0;
    QTest::newRow("missing input") << "gone.bin" << "res.c" << 0 << QString() << input << ENOENT;
    // The path goes through a.bin, which is a regular file, so the system reports ENOTDIR and not
    // that the file is missing.
    QTest::newRow("input in a file") << "a.bin/b.bin" << "res.c" << 0 << QString() << input << ENOTDIR;
    QTest::newRow("output is a folder") << "a.bin" << "sub" << 0 << QString() << output << 0;
    QTest::newRow("output in a file") << "a.bin" << "a.bin/res.c" << 0 << QString() << output << ENOTDIR;
}

// A front end tells users and scripts apart by the kind (marovexc: usage
// errors exit 2), and gets the system's reason apart from the message.
void TestConverter::errorsHaveTheirKind()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(int, align);
    QFETCH(QString, table);
    QFETCH(int, kind);
    QFETCH(int, systemError);

    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.bin")), "a");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    TestOptions options;
    options.align = align;
    options.table = table;
    const Result result = convertPaths({dir.filePath(input)}, dir.filePath(output), options);
    QVERIFY(!result);
    QCOMPARE(int(result.error->kind), kind);
    // The expected text is asked of strerror rather than written out, since the wording differs
    // between systems.
    const std::string reason = systemError != 0 ? std::strerror(systemError) : "";
    QCOMPARE(result.error->systemReason, reason);
    if (systemError != 0)
        QVERIFY2(result.error->text().find(": " + reason) != std::string::npos, result.error->text().c_str());
}

// The last column lists what the message must contain, with bars between the parts. Where two
// names clash it holds both of them and the identifier they share.
void TestConverter::failureLeavesPreviousFiles_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("named");

    // Paths are relative to a folder holding good.bin, a folder sub/, and an
    // earlier result res.c with its res.h. Every input named here exists
    // unless the row says otherwise, so only the reason given can fail it.
    QTest::newRow("missing input") << QStringList{"good.bin", "gone.bin"} << "res.c" << "gone.bin";
    QTest::newRow("output in a folder that is embedded") << QStringList{"good.bin", "."} << "res.c" << "res.c";
    QTest::newRow("missing output folder") << QStringList{"good.bin"} << "nowhere/res.c" << "nowhere";
    QTest::newRow("output is a folder") << QStringList{"good.bin"} << "sub" << "sub";
    QTest::newRow("output ends in slash") << QStringList{"good.bin"} << "sub/" << "sub";
    QTest::newRow("output is its header") << QStringList{"good.bin"} << "res.h" << "res.h";
    // The run would otherwise replace one of its own inputs with the result.
    QTest::newRow("input is the output") << QStringList{"good.bin", "res.c"} << "res.c" << "res.c";
    QTest::newRow("input is the header") << QStringList{"res.h"} << "res.c" << "res.h";
    // Both paths lead to the same file although neither is spelt like the other, so comparing
    // their text would not find it.
    QTest::newRow("input is the output, other spelling")
        << QStringList{"sub/../res.c"} << "./res.c" << "res.c";
    // The message shows the character as \x0A, which names it visibly and keeps the message on one
    // line.
    QTest::newRow("control character in name")
        << QStringList{"good.bin", "bad\nname"} << "res.c" << "bad\\x0Aname";
    QTest::newRow("tab") << QStringList{"x\ty.bin"} << "res.c" << "x\\x09y.bin";
    QTest::newRow("delete") << QStringList{"x\x7fy.bin"} << "res.c" << "x\\x7Fy.bin";
    // U+0085 takes two bytes in UTF-8 but is one character, and the message shows it as one
    // escape.
    QTest::newRow("C1 control") << QStringList{QString::fromUtf8("x\xc2\x85y.bin")} << "res.c" << "x\\x85y.bin";

    // Names that the generated code could not tell apart; each reason
    // names both files.
    QTest::newRow("same name, two folders")
        << QStringList{"sub/logo.png", "good.bin", "logo.png"} << "res.c" << "sub/logo.png|logo.png|_logo_png";
    QTest::newRow("dot and underscore") << QStringList{"a.b", "a_b"} << "res.c" << "a.b|a_b|_a_b";
    QTest::newRow("hyphen and space") << QStringList{"my-file", "my file"} << "res.c" << "my-file|my file|_my_file";
    // The file data brings the macro _data_length and the file data.length an array of that very
    // name, so the macro would rewrite the array's declaration. Both orders are tried, because the
    // clash does not depend on which comes first.
    QTest::newRow("length macro, array first")
        << QStringList{"data.length", "data"} << "res.c" << "data.length|data|_data_length";
    QTest::newRow("length macro, array last")
        << QStringList{"data", "data.length"} << "res.c" << "data.length|data|_data_length";
}

void TestConverter::failureLeavesPreviousFiles()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, output);
    QFETCH(QString, named);

    QTemporaryDir dir;
    QDir folder(dir.path());
    folder.mkdir(QStringLiteral("sub"));
    writeFile(folder.filePath(QStringLiteral("res.c")), "earlier source");
    writeFile(folder.filePath(QStringLiteral("res.h")), "earlier header");
    QStringList paths;
    for (const QString &input : inputs) {
        paths << folder.filePath(input);
        // Creates the inputs that are not there yet, except gone.bin, which has to stay missing.
        // Existing files, such as res.c when it is an input, keep their earlier contents.
        if (input != QLatin1String("gone.bin") && !QFileInfo::exists(paths.last()))
            writeFile(paths.last(), "exists");
    }
    const QStringList before = listing(dir.path());
    const QStringList beforeInSub = listing(folder.filePath(QStringLiteral("sub")));

    QString error;
    QVERIFY(!convertFiles(paths, folder.filePath(output), &error));

    // Each part is looked for separately, so the wording and order of the message stay free.
    for (const QString &part : named.split(QLatin1Char('|')))
        QVERIFY2(error.contains(part), qPrintable(error));
    // A name may hold a line feed, but the message may not.
    QVERIFY2(!error.contains(QLatin1Char('\n')), qPrintable(error));
    QCOMPARE(readFile(folder.filePath(QStringLiteral("res.c"))), QByteArray("earlier source"));
    QCOMPARE(readFile(folder.filePath(QStringLiteral("res.h"))), QByteArray("earlier header"));
    QCOMPARE(listing(dir.path()), before);
    QCOMPARE(listing(folder.filePath(QStringLiteral("sub"))), beforeInSub);
}

// These names hold characters that mean something in C, in comments or to the preprocessor. They
// are accepted, and each such character becomes one underscore in the identifier.
void TestConverter::formerlyRefusedNamesConvert_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("identifier");

    QTest::newRow("code in the name")
        << "a,b=system(\"echo INJECTED\")?0:0,c.bin" << QByteArray("_a_b_system__echo_INJECTED___0_0_c_bin");
    QTest::newRow("comment and preprocessor") << "x*#define y\\z.h" << QByteArray("_x__define_y_z_h");
    // The name holds two question marks and an equals sign, which older C reads as #. The literal
    // here is written with a backslash so that no trigraph forms in the test itself.
    QTest::newRow("trigraph") << "what?\?=.txt" << QByteArray("_what____txt");
    // No letter is left: eight characters and the leading underscore give nine underscores, still
    // a valid identifier.
    QTest::newRow("braces and quotes") << "{'`<>|;}" << QByteArray("_________");
}

// The comment line keeps the name exactly; nothing of it reaches the code.
void TestConverter::formerlyRefusedNamesConvert()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, identifier);

    QTemporaryDir dir;
    const QString input = dir.filePath(name);
    writeFile(input, "!");
    const QString output = dir.filePath(QStringLiteral("res.c"));
    QString error;
    QVERIFY2(convertFiles({input}, output, &error), qPrintable(error));
    // The whole source is compared, so no piece of the name can stand anywhere but in the
    // identifier.
    QCOMPARE(readFile(output), "const unsigned char " + identifier + "[] = \n{\n\t0x21,0x00\n};\n\n");
    QCOMPARE(readFile(headerPath(output)),
             headerOpening + "// " + name.toUtf8()
                 + " - Static cast to \"const char*\" when you want to use with strxxx functions\n"
                   "extern const unsigned char " + identifier + "[];\n#define " + identifier
                 + "_length 1\n\n" + headerClosing);
}

#ifdef Q_OS_LINUX
void TestConverter::readErrorFails()
{
    // Reading a process's own memory from address 0 fails with an I/O error
    // after the open succeeded.
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("res.c"));
    QString error;
    QVERIFY(!convertFiles({QStringLiteral("/proc/self/mem")}, output, &error));
    QVERIFY2(error.contains(QLatin1String("/proc/self/mem")), qPrintable(error));
    // The input lies outside the folder, so an empty listing means that neither an output nor a
    // temporary file remains.
    QVERIFY(listing(dir.path()).isEmpty());
}
#endif

#ifdef Q_OS_UNIX
void TestConverter::fullDiskFails()
{
    // A file size limit makes writes fail the way a full disk does.
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("big.bin"));
    // Written before the limit is set, as it is itself larger than 64 KiB. Its source takes about
    // five characters a byte and goes far beyond the limit.
    writeFile(input, randomBytes(200 * 1024, 7));
    const QString output = dir.filePath(QStringLiteral("res.c"));
    writeFile(output, "earlier source");
    writeFile(headerPath(output), "earlier header");
    const QStringList before = listing(dir.path());

    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    // Only the soft limit is lowered. With the hard limit as it was, the process may raise the
    // soft one again without special rights.
    limited.rlim_cur = 64 * 1024;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const bool converted = convertFiles({input}, output, &error);
    // Limit and handler are put back before the checks below, because a failing check returns from
    // the function at once and later tests need to write files as usual.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!converted);
    // Both values go in through one call of arg, so a percent sign and digit in the path would not
    // be taken for the second placeholder.
    QCOMPARE(error, QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(output), qt_error_string(EFBIG)));
    QCOMPARE(readFile(output), QByteArray("earlier source"));
    QCOMPARE(readFile(headerPath(output)), QByteArray("earlier header"));
    QCOMPARE(listing(dir.path()), before);
}
#endif

// Starts a core application without a GUI, so the tests run where there is no display. The moc
// output is included after it because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TestConverter)
#include "tst_converter.moc"


#include "EngineQt.h"
#include "Naming.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

// The engine's face for Qt code: convertFiles() with QString paths and a
// translated reason. What the engine writes is tested in tests/engine; here,
// that the face hands it over whole.
class TestEngineQt : public QObject
{
    Q_OBJECT

private slots:
    void convertsFilesWithQtPaths();
    void failureGivesTheReasonAndWritesNothing();
    void messagesFillTheirPlaces();
};

void TestEngineQt::convertsFilesWithQtPaths()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("图片/www")));
    const QString logo = dir.filePath(QStringLiteral("图片/logo.png"));
    writeFile(logo, QByteArray("\x89\x50\x4E"));
    writeFile(dir.filePath(QStringLiteral("图片/www/a.txt")), "A");
    const QString output = dir.filePath(QStringLiteral("图片/res.cpp"));

    QString error;
    QVERIFY2(convertFiles({logo, dir.filePath(QStringLiteral("图片/www"))}, output, &error), qPrintable(error));
    QVERIFY(error.isEmpty());
    QCOMPARE(readFile(output), QByteArray("extern \"C\" const unsigned char _logo_png[] = \n{\n\t0x89,0x50,0x4E,0x00\n};\n\n"
                                          "extern \"C\" const unsigned char _a_txt[] = \n{\n\t0x41,0x00\n};\n\n"));
    const QString header = marovex::fromPath(marovex::headerPath(marovex::toPath(output)));
    QCOMPARE(header, dir.filePath(QStringLiteral("图片/res.h")));
    QVERIFY(readFile(header).contains("#define _logo_png_length 3\n"));
    QVERIFY(readFile(header).contains("// a.txt - "));

    // No inputs: empty files, and no reason asked for.
    QVERIFY(convertFiles({}, output));
    QCOMPARE(readFile(output), QByteArray());
}

void TestEngineQt::failureGivesTheReasonAndWritesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("res.c"));
    writeFile(output, "earlier");
    const QString missing = dir.filePath(QStringLiteral("缺少.bin"));

    QString error;
    QVERIFY(!convertFiles({missing}, output, &error));
    QCOMPARE(error, QStringLiteral("Cannot open \"%1\": %2")
                        .arg(QDir::toNativeSeparators(missing), QString::fromLocal8Bit(std::strerror(ENOENT))));
    QVERIFY(!convertFiles({missing}, output));
    QCOMPARE(readFile(output), QByteArray("earlier"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("res.h"))));
}

void TestEngineQt::messagesFillTheirPlaces()
{
    // Without translations installed, the English template; a "%1" inside
    // what fills a place stays as it is.
    const marovex::Message message =
        marovex::EngineText::tr("Cannot read %1: %2").arg(std::string("\"a %2.bin\""), std::string("gone"));
    QCOMPARE(marovex::translated(message), QStringLiteral("Cannot read \"a %2.bin\": gone"));
}

QTEST_GUILESS_MAIN(TestEngineQt)
#include "tst_engineqt.moc"

#include "Converter.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs a program in dir; returns its output on failure, an empty string on success.
QString run(const QString &dir, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return program + QLatin1String(": did not finish: ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))
            + QLatin1String(" failed:\n") + QString::fromLocal8Bit(process.readAll());
    }
    return {};
}

} // namespace

// The generated files compile and link with the system's compilers, and the
// program sees exactly the bytes of the files they came from.
class TestCompile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
};

void TestCompile::roundTrip_data()
{
    QTest::addColumn<QString>("compiler");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("checker");
    QTest::addColumn<QStringList>("flags");

    const QStringList strict = {QStringLiteral("-Wall"), QStringLiteral("-Wextra"),
                                QStringLiteral("-Werror")};
    QTest::newRow("C") << "cc" << "res.c" << "main.c" << (strict + QStringList{"-std=c99", "-pedantic"});
    QTest::newRow("C++ .cpp") << "c++" << "res.cpp" << "main.cpp" << (strict + QStringList{"-std=c++11"});
    QTest::newRow("C++ .cxx") << "c++" << "res.cxx" << "main.cpp" << strict;
}

void TestCompile::roundTrip()
{
    QFETCH(QString, compiler);
    QFETCH(QString, output);
    QFETCH(QString, checker);
    QFETCH(QStringList, flags);

    const QString compilerPath = QStandardPaths::findExecutable(compiler);
    if (compilerPath.isEmpty())
        QSKIP("no compiler of this name on the PATH");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList inputs = {dir.filePath(QStringLiteral("binary.bin")),
                                dir.filePath(QStringLiteral("notes.txt")),
                                dir.filePath(QStringLiteral("empty.dat")),
                                dir.filePath(QStringLiteral("large.raw"))};
    writeFile(inputs.at(0), randomBytes(5000, 1) + QByteArray("\0\xff", 2));
    writeFile(inputs.at(1), "Hello, Marovex!\n\tA second line.\n");
    writeFile(inputs.at(2), QByteArray());
    writeFile(inputs.at(3), randomBytes(70 * 1024 + 3, 2));
    QVERIFY(QFile::copy(QStringLiteral(MAROVEX_SOURCE_DIR "/tests/data/check_arrays.c"),
                        dir.filePath(checker)));

    QString error;
    QVERIFY2(convertFiles(inputs, dir.filePath(output), &error), qPrintable(error));

    // Compiled apart and linked, so the arrays must have external linkage.
    const QString outputObject = QFileInfo(output).completeBaseName() + QLatin1String(".o");
    const QString checkerObject = QFileInfo(checker).completeBaseName() + QLatin1String(".o");
    const QList<QPair<QString, QStringList>> steps = {
        {compilerPath, flags + QStringList{"-c", output}},
        {compilerPath, flags + QStringList{"-c", checker}},
        {compilerPath, {outputObject, checkerObject, "-o", "check"}},
        {dir.filePath(QStringLiteral("check")), inputs},
    };
    for (const auto &step : steps) {
        const QString failure = run(dir.path(), step.first, step.second);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

QTEST_GUILESS_MAIN(TestCompile)
#include "tst_compile.moc"

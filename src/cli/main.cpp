#include "Converter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

namespace {

enum ExitCode { Success = 0, ConversionFailed = 1, UsageError = 2 };

const char description[] =
    "Embeds files in a C or C++ program.\n"
    "\n"
    "For each FILE, in order, OUTPUT receives\n"
    "  const unsigned char _name_ext[] = { 0x.., ..., 0x00 };\n"
    "holding the file's bytes followed by one zero byte, and the header beside\n"
    "OUTPUT (its extension replaced by .h) receives\n"
    "  extern const unsigned char _name_ext[];\n"
    "  #define _name_ext_length <bytes>\n"
    "The identifier is \"_\" plus the file name with every character that cannot\n"
    "stand in a C identifier (\".\", \"-\", spaces, other punctuation) turned into\n"
    "\"_\": DejaVuSans-Bold.ttf gives _DejaVuSans_Bold_ttf. The trailing zero byte\n"
    "is not counted in _length. The header declares the arrays extern \"C\" for\n"
    "C++, and a C++ OUTPUT (.cpp, .cxx, .cc, .cp, .c++ or .C) defines them\n"
    "extern \"C\", so either links from C and C++. The same file named twice is\n"
    "embedded once; two files that would get the same identifier are refused.\n"
    "Nothing is written unless every file converts.";

int usageError(const QString &message)
{
    QTextStream(stderr) << QCoreApplication::applicationName() << ": " << message << '\n'
                        << "Try '" << QCoreApplication::applicationName()
                        << " --help' for more information.\n";
    return UsageError;
}

// Make and Ninja read the same escapes: "\ " for a space, "\#", and "$$".
QString escapeForDepfile(const QString &path)
{
    QString escaped;
    for (const QChar c : path) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('#'))
            escaped += QLatin1Char('\\');
        else if (c == QLatin1Char('$'))
            escaped += QLatin1Char('$');
        escaped += c;
    }
    return escaped;
}

bool writeDepfile(const QString &depfile, const QString &output, const QStringList &inputs,
                  QString *error)
{
    QString rule = escapeForDepfile(output) + QLatin1Char(':');
    for (const QString &input : inputs)
        rule += QLatin1String(" \\\n  ") + escapeForDepfile(input);
    rule += QLatin1Char('\n');

    QSaveFile file(depfile);
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray bytes = rule.toUtf8();
        if (file.write(bytes) == bytes.size() && file.commit())
            return true;
    }
    *error = QStringLiteral("Cannot write \"%1\": %2")
                 .arg(QDir::toNativeSeparators(depfile), file.errorString());
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("marovexc"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MAROVEX_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(description));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption outputOption(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("The C or C++ source to write; the header goes beside it."),
        QStringLiteral("OUTPUT"));
    const QCommandLineOption depfileOption(
        QStringLiteral("depfile"),
        QStringLiteral("Also write a Make-style dependency file (OUTPUT: FILE...)."),
        QStringLiteral("DEPFILE"));
    parser.addOption(outputOption);
    parser.addOption(depfileOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Files to embed, in order."),
                                 QStringLiteral("FILE..."));

    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption))
        parser.showHelp(Success);
    if (parser.isSet(versionOption))
        parser.showVersion();
    if (!parser.isSet(outputOption))
        return usageError(QStringLiteral("no output file given (-o OUTPUT)"));

    // The engine knows "/" as the only separator, and converts a file named
    // twice once.
    QStringList inputs;
    for (const QString &argument : parser.positionalArguments())
        inputs << QDir::fromNativeSeparators(argument);
    if (inputs.isEmpty())
        return usageError(QStringLiteral("no input files given"));
    const QString output = QDir::fromNativeSeparators(parser.value(outputOption));

    QString error;
    if (!convertFiles(inputs, output, &error)
        || (parser.isSet(depfileOption)
            && !writeDepfile(QDir::fromNativeSeparators(parser.value(depfileOption)), output,
                             inputs, &error))) {
        QTextStream(stderr) << QCoreApplication::applicationName() << ": " << error << '\n';
        return ConversionFailed;
    }
    return Success;
}

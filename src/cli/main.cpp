#include "Converter.h"
#include "FilePaths.h"
#include "FileTable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <utility>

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
    "Nothing is written unless every file converts.\n"
    "\n"
    "A FILE that is a folder stands for every file under it, at any depth, named\n"
    "by its path relative to the folder: www/css/site.css, given as www, is named\n"
    "css/site.css and gives _css_site_css. They come in byte-wise order of those\n"
    "names; files and folders whose names start with \".\" are skipped, and\n"
    "symbolic links are followed, each file embedded once.\n"
    "\n"
    "--format chooses how OUTPUT defines the arrays; the header is the same:\n"
    "  array   0x.. literals (the default): any C or C++ compiler, but slow to\n"
    "          compile for large files (every byte is a token).\n"
    "  string  string literals in pieces: 10 and more times faster to compile.\n"
    "          GCC, Clang and MSVC 2022 (17.0) or later; older MSVC limits a\n"
    "          string to 65,535 bytes and needs array.\n"
    "  incbin  assembly that includes each FILE by its canonical path when OUTPUT\n"
    "          is compiled: next to no compile time. GCC and Clang with a\n"
    "          GNU-style front end only (not MSVC or clang-cl); FILE must stay\n"
    "          unchanged until the program is linked, and OUTPUT is best\n"
    "          compiled without LTO.\n"
    "  coff    not a source: OUTPUT (assets.obj) is a COFF object file for\n"
    "          --machine x64 (the default), x86 or arm64, which link.exe,\n"
    "          lld-link and MinGW link as it is: nothing to compile, for MSVC\n"
    "          and clang-cl too. The arrays come to less than 4 GiB together;\n"
    "          no --table.";

int usageError(const QString &message)
{
    QTextStream(stderr) << QCoreApplication::applicationName() << ": " << message << '\n'
                        << "Try '" << QCoreApplication::applicationName()
                        << " --help' for more information.\n";
    return UsageError;
}

// An argument whose bytes are not valid in the file name encoding would be
// decoded to a different name, and another file read or overwritten.
// Returns the first such argument with its bytes spelt out, or a null string.
QString undecodableArgument(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        if (!decodesExactly(raw))
            return spelledOutBytes(raw);
    }
    return {};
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
        QStringLiteral("The C or C++ source to write (with --format coff, the object file); the header "
                       "goes beside it."),
        QStringLiteral("OUTPUT"));
    const QCommandLineOption depfileOption(
        QStringLiteral("depfile"),
        QStringLiteral("Also write a dependency file (OUTPUT: FILE...) that Make and Ninja "
                       "read, naming every file embedded and every folder walked; it is replaced "
                       "together with OUTPUT and its header."),
        QStringLiteral("DEPFILE"));
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        QStringLiteral("How OUTPUT defines the arrays: array (default), string, incbin or coff."),
        QStringLiteral("FORMAT"));
    const QCommandLineOption alignOption(
        QStringLiteral("align"),
        QStringLiteral("Start every array at an address that is a multiple of N, a power of two from 1 "
                       "to 4096 (alignas/_Alignas, __declspec(align) or __attribute__((aligned)); "
                       ".balign in incbin; the section's alignment, at least 16, in coff)."),
        QStringLiteral("N"));
    const QCommandLineOption sectionOption(
        QStringLiteral("section"),
        QStringLiteral("Place every array in the section NAME (__attribute__((section)), "
                       "__declspec(allocate) with #pragma section for MSVC, .section in incbin, the "
                       "section's name in coff). The header does not change."),
        QStringLiteral("NAME"));
    const QCommandLineOption machineOption(
        QStringLiteral("machine"),
        QStringLiteral("The machine of a COFF object (--format coff): x64 (default), x86 or arm64."),
        QStringLiteral("MACHINE"));
    const QCommandLineOption filesFromOption(
        QStringLiteral("files-from"),
        QStringLiteral("Also embed the files and folders named in LIST, one path per line, after those given "
                       "as arguments: paths that no shell or build tool has to quote."),
        QStringLiteral("LIST"));
    const QCommandLineOption tableOption(
        QStringLiteral("table"),
        QStringLiteral("Also write a lookup table NAME, a C identifier: NAME[] holds { name, data, size } "
                       "for every file, sorted by name; NAME_count is their number and NAME_find(name) "
                       "finds one by its name (NULL when there is none)."),
        QStringLiteral("NAME"));
    parser.addOption(outputOption);
    parser.addOption(depfileOption);
    parser.addOption(formatOption);
    parser.addOption(machineOption);
    parser.addOption(alignOption);
    parser.addOption(sectionOption);
    parser.addOption(tableOption);
    parser.addOption(filesFromOption);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Files to embed, in order; a folder stands for the files "
                                                "under it."),
                                 QStringLiteral("FILE..."));

    const QString undecodable = undecodableArgument(argc, argv);
    if (!undecodable.isNull()) {
        return usageError(QStringLiteral("the argument \"%1\" is not a valid file name in this "
                                         "system's encoding")
                              .arg(undecodable));
    }
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        // The usage line names the program as users type it, not the path
        // it was started by.
        QString help = parser.helpText();
        const QString invokedAs = QCoreApplication::arguments().constFirst();
        help.replace(help.indexOf(invokedAs), invokedAs.size(), QCoreApplication::applicationName());
        QTextStream(stdout) << help;
        return Success;
    }
    if (parser.isSet(versionOption))
        parser.showVersion();

    // Every option but the inputs is taken once.
    const std::pair<const QCommandLineOption *, const char *> single[] = {
        {&outputOption, "output file"}, {&depfileOption, "dependency file"}, {&tableOption, "table"},
        {&formatOption, "format"},      {&machineOption, "machine"},         {&alignOption, "alignment"},
        {&sectionOption, "section"},    {&filesFromOption, "file list"}};
    for (const auto &option : single) {
        if (parser.values(*option.first).size() > 1)
            return usageError(QStringLiteral("more than one %1 given").arg(QLatin1String(option.second)));
    }

    if (!parser.isSet(outputOption))
        return usageError(QStringLiteral("no output file given (-o OUTPUT)"));
    const QString given = parser.value(outputOption);
    if (given.isEmpty())
        return usageError(QStringLiteral("the output file name is empty"));
    const QString output = QDir::fromNativeSeparators(given);
    if (fileIdentity(output) == fileIdentity(headerPath(output))) {
        return usageError(QStringLiteral("the output \"%1\" would be its own header; name a C or C++ "
                                         "source (.c, .cpp)")
                              .arg(given));
    }
    if (parser.isSet(depfileOption) && parser.value(depfileOption).isEmpty())
        return usageError(QStringLiteral("the dependency file name is empty"));

    // The engine knows "/" as the only separator, and converts a file named
    // twice once.
    QStringList inputs;
    for (const QString &argument : parser.positionalArguments()) {
        if (argument.isEmpty())
            return usageError(QStringLiteral("an input file name is empty"));
        inputs << QDir::fromNativeSeparators(argument);
    }
    if (parser.isSet(filesFromOption)) {
        const QString listPath = parser.value(filesFromOption);
        QFile list(listPath);
        if (!list.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << QCoreApplication::applicationName() << ": "
                                << QStringLiteral("Cannot read the file list %1: %2")
                                       .arg(quotedPath(listPath), list.errorString())
                                << '\n';
            return ConversionFailed;
        }
        QList<QByteArray> lines = list.readAll().split('\n');
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
        for (const QByteArray &line : std::as_const(lines)) {
            if (line.isEmpty())
                return usageError(QStringLiteral("an input file name is empty (in %1)").arg(quotedPath(listPath)));
            if (!decodesExactly(line)) {
                return usageError(QStringLiteral("the file list %1 names a file whose bytes are not a valid file "
                                                 "name in this system's encoding")
                                      .arg(quotedPath(listPath)));
            }
            inputs << QDir::fromNativeSeparators(QFile::decodeName(line));
        }
    }
    // A table may be empty: a build can name a folder that holds no files yet.
    if (inputs.isEmpty() && !parser.isSet(tableOption))
        return usageError(QStringLiteral("no input files given"));

    ConversionOptions options;
    if (parser.isSet(tableOption)) {
        options.table = parser.value(tableOption);
        if (!validTableName(options.table)) {
            return usageError(QStringLiteral("the table name \"%1\" is not a C identifier, or is a keyword or a "
                                             "name that compilers or the C library reserve")
                                  .arg(options.table));
        }
    }
    const QString format = parser.value(formatOption);
    if (parser.isSet(formatOption) && !outputFormatFromName(format, &options.format))
        return usageError(QStringLiteral("unknown format \"%1\" (array, string, incbin or coff)").arg(format));
    if (parser.isSet(machineOption)) {
        const QString machine = parser.value(machineOption);
        if (options.format != OutputFormat::Coff)
            return usageError(QStringLiteral("--machine is for --format coff only"));
        if (!coffMachineFromName(machine, &options.machine))
            return usageError(QStringLiteral("unknown machine \"%1\" (x64, x86 or arm64)").arg(machine));
    }
    // An object file named like a source would be compiled, and a source
    // named like an object linked: both fail far from their cause.
    const QString extension = QFileInfo(output).suffix().toLower();
    if (options.format == OutputFormat::Coff && (extension == QLatin1String("c") || isCppOutput(output))) {
        return usageError(QStringLiteral("a COFF object is no C or C++ source: name the output .obj, not \"%1\"")
                              .arg(given));
    }
    if (options.format != OutputFormat::Coff && extension == QLatin1String("obj")) {
        return usageError(QStringLiteral("the output \"%1\" is named as an object file: give --format coff, "
                                         "or name it .c or .cpp")
                              .arg(given));
    }
    if (options.format == OutputFormat::Coff && !options.table.isEmpty())
        return usageError(QStringLiteral("a COFF object holds no table; choose a source format for --table"));
    if (parser.isSet(depfileOption))
        options.depfilePath = QDir::fromNativeSeparators(parser.value(depfileOption));
    if (parser.isSet(alignOption)) {
        const QString align = parser.value(alignOption);
        bool number = false;
        options.align = align.toInt(&number);
        if (!number || !validAlignment(options.align))
            return usageError(QStringLiteral("the alignment \"%1\" is not a power of two from 1 to 4096").arg(align));
    }
    if (parser.isSet(sectionOption)) {
        options.section = parser.value(sectionOption);
        if (!validSectionName(options.section)) {
            return usageError(QStringLiteral("the section name %1 is not one that every assembler reads alike: "
                                             "use ASCII letters, digits, '_', '.' and '$' (or segment,section "
                                             "for Mach-O)")
                                  .arg(quotedPath(options.section)));
        }
        if (options.format == OutputFormat::Coff && isMachOSectionName(options.section)) {
            return usageError(QStringLiteral("the section name %1 is a Mach-O segment,section name, which a "
                                             "COFF object cannot take")
                                  .arg(quotedPath(options.section)));
        }
    }
    options.waiting = [](const QString &folder) {
        QTextStream(stderr) << QCoreApplication::applicationName() << ": waiting for another run writing to "
                            << quotedPath(folder) << '\n';
    };
    QString error;
    if (!convertFiles(inputs, output, options, &error)) {
        QTextStream(stderr) << QCoreApplication::applicationName() << ": " << error << '\n';
        return ConversionFailed;
    }
    return Success;
}

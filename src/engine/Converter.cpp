#include "Converter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <cstring>
#include <memory>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace {

constexpr int kLiteralsPerLine = 20;
constexpr int kLiteralSize = 5; // "0xHH,"

// Input is read in chunks of whole lines. The formatted chunk (about 160 KiB)
// stays in the processor's cache until it is written, which measured faster
// than megabyte-sized chunks; memory use does not depend on the input size.
constexpr qint64 kChunkSize = qint64(kLiteralsPerLine) * 1638;
constexpr qint64 kFormattedCapacity =
    kChunkSize * kLiteralSize + (kChunkSize / kLiteralsPerLine + 1) * 2 + 8;

// How much written source may be pending before its write-back to disk is
// started; see Conversion::startWriteBack().
constexpr qint64 kWriteBackWindow = qint64(16) << 20;

// Each entry holds "0xHH," padded to eight bytes, so a literal is one
// unaligned 8-byte store; the next literal overwrites the padding.
struct LiteralTable
{
    std::array<std::array<char, 8>, 256> literals{};

    LiteralTable()
    {
        static const char digits[] = "0123456789ABCDEF";
        for (int byte = 0; byte < 256; ++byte) {
            literals[byte] = {'0', 'x', digits[byte >> 4], digits[byte & 0xF], ',', 0, 0, 0};
        }
    }
};

const LiteralTable &literalTable()
{
    static const LiteralTable table;
    return table;
}

// Formats bytes as "0xHH," literals, breaking the line (line feed and tab)
// after every 20th byte of the input. column is the number of literals
// already on the current line, carried from one chunk to the next. out needs
// room for kLiteralSize per byte, 2 per line break and 8 bytes of slack.
char *formatLiterals(const uchar *bytes, qint64 count, int &column, char *out)
{
    const auto &table = literalTable().literals;
    const uchar *end = bytes + count;

    while (bytes < end) {
        if (column == 0 && end - bytes >= kLiteralsPerLine) {
            for (int i = 0; i < kLiteralsPerLine; ++i)
                std::memcpy(out + i * kLiteralSize, table[bytes[i]].data(), 8);
            out += kLiteralsPerLine * kLiteralSize;
            out[0] = '\n';
            out[1] = '\t';
            out += 2;
            bytes += kLiteralsPerLine;
            continue;
        }
        std::memcpy(out, table[*bytes++].data(), 8);
        out += kLiteralSize;
        if (++column == kLiteralsPerLine) {
            out[0] = '\n';
            out[1] = '\t';
            out += 2;
            column = 0;
        }
    }
    return out;
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

QString hexDigits(QChar c, int width)
{
    return QString::number(c.unicode(), 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

// A path as it appears in a reason: quoted, with control characters spelt
// out so the reason stays on one line.
QString quoted(const QString &path)
{
    QString shown = QDir::toNativeSeparators(path);
    for (int i = shown.size() - 1; i >= 0; --i) {
        if (isControl(shown.at(i)))
            shown.replace(i, 1, QLatin1String("\\x") + hexDigits(shown.at(i), 2));
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// Characters that could end, extend or restructure the comment, declaration
// and #define lines a display name goes into (? through trigraphs).
QChar unsafeCharacterIn(const QString &name)
{
    static const QString unsafe = QStringLiteral(";,={}#\"'\\?:<>|*`");
    for (const QChar c : name) {
        if (isControl(c) || unsafe.contains(c))
            return c;
    }
    return {};
}

QString describeCharacter(QChar c)
{
    if (isControl(c))
        return QLatin1String("the control character U+") + hexDigits(c, 4);
    return QStringLiteral("'%1'").arg(c);
}

// Files are the same when their canonical paths match; a file that does not
// exist yet is known by its absolute, cleaned path.
QString fileIdentity(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    return QDir::cleanPath(info.absoluteFilePath());
}

bool sameFile(const QString &a, const QString &b)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    const Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    return QString::compare(fileIdentity(a), fileIdentity(b), sensitivity) == 0;
}

// A namespace-scope const array has internal linkage in C++, so C++ outputs
// define it extern to match the header's declaration.
bool isCppOutput(const QString &outputPath)
{
    const QString fileName = displayName(outputPath);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = fileName.mid(dot + 1).toLower();
    return extension == QLatin1String("cpp") || extension == QLatin1String("cxx")
        || extension == QLatin1String("cc") || extension == QLatin1String("c++");
}

class Conversion
{
public:
    Conversion(const QString &outputPath, const QString &headerPath)
        : m_source(outputPath)
        , m_header(headerPath)
        , m_cppOutput(isCppOutput(outputPath))
    {
    }

    bool run(const QStringList &inputs)
    {
        if (!open(m_header) || !open(m_source))
            return false;

        m_input.reset(new uchar[kChunkSize]);
        m_formatted.reset(new char[kFormattedCapacity]);
        for (const QString &input : inputs) {
            if (!convert(input))
                return false;
        }
        return commit(m_source) && commit(m_header);
    }

    QString errorString() const { return m_error; }

private:
    bool convert(const QString &inputPath)
    {
        if (QFileInfo(inputPath).isDir())
            return fail(QStringLiteral("Cannot read %1: it is a folder").arg(quoted(inputPath)));

        QFile input(inputPath);
        if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered | QIODevice::ExistingOnly)) {
            return fail(QStringLiteral("Cannot open %1: %2")
                            .arg(quoted(inputPath), input.errorString()));
        }

        const QString name = displayName(inputPath);
        const QString identifier = arrayIdentifier(name);
        const QByteArray opener =
            (m_cppOutput ? QByteArrayLiteral("extern const unsigned char ")
                         : QByteArrayLiteral("const unsigned char "))
            + identifier.toUtf8() + QByteArrayLiteral("[] = \n{\n\t");
        if (!write(m_source, opener.constData(), opener.size()))
            return false;

        qint64 length = 0;
        int column = 0;
        for (;;) {
            const qint64 got = input.read(reinterpret_cast<char *>(m_input.get()), kChunkSize);
            if (got < 0) {
                return fail(QStringLiteral("Cannot read %1: %2")
                                .arg(quoted(inputPath), input.errorString()));
            }
            if (got == 0)
                break;
            length += got;
            const char *end = formatLiterals(m_input.get(), got, column, m_formatted.get());
            if (!write(m_source, m_formatted.get(), end - m_formatted.get()))
                return false;
        }

        static const char closer[] = "0x00\n};\n\n";
        if (!write(m_source, closer, qint64(sizeof closer - 1)))
            return false;

        const QByteArray block = QByteArrayLiteral("// ") + name.toUtf8()
            + QByteArrayLiteral(" - Static cast to \"const char*\" when you want to use with "
                                "strxxx functions\nextern const unsigned char ")
            + identifier.toUtf8() + QByteArrayLiteral("[];\n#define ") + identifier.toUtf8()
            + QByteArrayLiteral("_length ") + QByteArray::number(length) + QByteArrayLiteral("\n\n");
        return write(m_header, block.constData(), block.size());
    }

    bool open(QSaveFile &file)
    {
        return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || writeFailed(file);
    }

    bool write(QSaveFile &file, const char *data, qint64 size)
    {
        if (file.write(data, size) != size)
            return writeFailed(file);
        if (&file == &m_source)
            startWriteBack(size);
        return true;
    }

    // Committing syncs the file to disk. Starting the write-back of the
    // source as it grows lets the disk work while later bytes are formatted,
    // instead of all at once in the final sync.
    void startWriteBack(qint64 written)
    {
#ifdef Q_OS_LINUX
        m_sourceWritten += written;
        if (m_sourceWritten - m_writeBackStart < kWriteBackWindow)
            return;
        ::sync_file_range(m_source.handle(), m_writeBackStart, m_sourceWritten - m_writeBackStart,
                          SYNC_FILE_RANGE_WRITE);
        m_writeBackStart = m_sourceWritten;
#else
        Q_UNUSED(written)
#endif
    }

    bool commit(QSaveFile &file) { return file.commit() || writeFailed(file); }

    bool writeFailed(const QSaveFile &file)
    {
        return fail(QStringLiteral("Cannot write %1: %2")
                        .arg(quoted(file.fileName()), file.errorString()));
    }

    bool fail(const QString &reason)
    {
        m_error = reason;
        return false;
    }

    QSaveFile m_source;
    QSaveFile m_header;
    const bool m_cppOutput;
    std::unique_ptr<uchar[]> m_input;
    std::unique_ptr<char[]> m_formatted;
    qint64 m_sourceWritten = 0;
    qint64 m_writeBackStart = 0;
    QString m_error;
};

// Everything that can be known to fail or to do harm is checked before the
// first file is opened.
QString refusalReason(const QStringList &inputs, const QString &outputPath, const QString &header)
{
    if (outputPath.isEmpty())
        return QStringLiteral("No output file given");
    if (sameFile(header, outputPath)) {
        return QStringLiteral("Cannot write %1: the output file would also be its own header")
            .arg(quoted(outputPath));
    }
    for (const QString &input : inputs) {
        const QString name = displayName(input);
        const QChar unsafe = unsafeCharacterIn(name);
        if (!unsafe.isNull()) {
            return QStringLiteral("Cannot convert %1: its name contains %2, which would break "
                                  "the generated code")
                .arg(quoted(input), describeCharacter(unsafe));
        }
        if (sameFile(input, outputPath) || sameFile(input, header)) {
            return QStringLiteral("Cannot convert %1: it is one of the files being written")
                .arg(quoted(input));
        }
    }
    return {};
}

} // namespace

QString headerPath(const QString &outputPath)
{
    const int slash = outputPath.lastIndexOf(QLatin1Char('/'));
    const QString directory = outputPath.left(slash + 1);
    const QString fileName = outputPath.mid(slash + 1);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? fileName : fileName.left(dot);
    return directory + stem + QLatin1String(".h");
}

QString displayName(const QString &inputPath)
{
    return inputPath.mid(inputPath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString arrayIdentifier(const QString &displayName)
{
    QString identifier = QLatin1Char('_') + displayName;
    identifier.replace(QLatin1Char('.'), QLatin1Char('_'));
    return identifier;
}

bool convertFiles(const QStringList &inputs, const QString &outputPath, QString *errorString)
{
    const QString header = headerPath(outputPath);
    QString reason = refusalReason(inputs, outputPath, header);
    bool converted = false;
    if (reason.isEmpty()) {
        Conversion conversion(outputPath, header);
        converted = conversion.run(inputs);
        reason = conversion.errorString();
    }
    if (!converted && errorString)
        *errorString = reason;
    return converted;
}

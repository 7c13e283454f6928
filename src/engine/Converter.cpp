#include "Converter.h"

#include "ArrayFormat.h"
#include "FilePaths.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QVector>

#include <memory>
#include <utility>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace {

// Input is read in chunks of whole lines. The formatted chunk (about 160 KiB)
// stays in the processor's cache until it is written, which measured faster
// than megabyte-sized chunks; memory use does not depend on the input size.
constexpr qint64 kChunkSize = qint64(20) * 1638;

// How much written source may be pending before its write-back to disk is
// started; see Conversion::startWriteBack().
constexpr qint64 kWriteBackWindow = qint64(16) << 20;

// The header's declarations have C linkage in C++ too, so a C++ program
// links with a C output, and the names match on ABIs that mangle variables.
const char kHeaderOpening[] = "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
const char kHeaderClosing[] = "#ifdef __cplusplus\n}\n#endif\n";

struct Input
{
    QString path;
    QString name;
    QString identifier;
};

QByteArray headerBlock(const Input &input, qint64 length)
{
    return QByteArrayLiteral("// ") + input.name.toUtf8()
        + QByteArrayLiteral(" - Static cast to \"const char*\" when you want to use with "
                            "strxxx functions\nextern const unsigned char ")
        + input.identifier.toUtf8() + QByteArrayLiteral("[];\n#define ")
        + lengthMacro(input.identifier).toUtf8() + ' ' + QByteArray::number(length)
        + QByteArrayLiteral("\n\n");
}

class Conversion
{
public:
    Conversion(const QString &outputPath, const QString &headerPath)
        : m_source(outputPath)
        , m_header(headerPath)
        , m_format(isCppOutput(outputPath))
    {
    }

    bool run(const QVector<Input> &inputs)
    {
        if (!open(m_header) || !open(m_source))
            return false;
        if (!write(m_header, kHeaderOpening, qint64(sizeof kHeaderOpening - 1)))
            return false;

        m_input.reset(new uchar[kChunkSize]);
        m_formatted.reset(new char[ArrayFormat::formattedCapacity(kChunkSize)]);
        for (const Input &input : inputs) {
            if (!convert(input))
                return false;
        }
        return write(m_header, kHeaderClosing, qint64(sizeof kHeaderClosing - 1))
            && commit(m_source) && commit(m_header);
    }

    QString errorString() const { return m_error; }

private:
    bool convert(const Input &input)
    {
        if (QFileInfo(input.path).isDir())
            return fail(QStringLiteral("Cannot read %1: it is a folder").arg(quotedPath(input.path)));

        QFile file(input.path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered | QIODevice::ExistingOnly)) {
            return fail(QStringLiteral("Cannot open %1: %2")
                            .arg(quotedPath(input.path), file.errorString()));
        }

        const QByteArray opener = m_format.opener(input.identifier);
        if (!write(m_source, opener.constData(), opener.size()))
            return false;

        qint64 length = 0;
        for (;;) {
            const qint64 got = file.read(reinterpret_cast<char *>(m_input.get()), kChunkSize);
            if (got < 0) {
                return fail(QStringLiteral("Cannot read %1: %2")
                                .arg(quotedPath(input.path), file.errorString()));
            }
            if (got == 0)
                break;
            length += got;
            const char *end = m_format.format(m_input.get(), got, m_formatted.get());
            if (!write(m_source, m_formatted.get(), end - m_formatted.get()))
                return false;
        }

        const QByteArray closer = m_format.closer();
        const QByteArray block = headerBlock(input, length);
        return write(m_source, closer.constData(), closer.size())
            && write(m_header, block.constData(), block.size());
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
                        .arg(quotedPath(file.fileName()), file.errorString()));
    }

    bool fail(const QString &reason)
    {
        m_error = reason;
        return false;
    }

    QSaveFile m_source;
    QSaveFile m_header;
    ArrayFormat m_format;
    std::unique_ptr<uchar[]> m_input;
    std::unique_ptr<char[]> m_formatted;
    qint64 m_sourceWritten = 0;
    qint64 m_writeBackStart = 0;
    QString m_error;
};

// Works out what to convert and refuses, before any file is opened, every
// run that is known to fail or to do harm: the same file named twice is
// converted once; a name that would break the header, an input that is one
// of the files being written, and two files whose names in the generated
// code would clash are refused.
QString planInputs(const QStringList &paths, const QString &outputPath, const QString &header,
                   QVector<Input> *inputs)
{
    if (outputPath.isEmpty())
        return QStringLiteral("No output file given");
    const QString outputIdentity = fileIdentity(outputPath);
    const QString headerIdentity = fileIdentity(header);
    if (outputIdentity == headerIdentity) {
        return QStringLiteral("Cannot write %1: the output file would also be its own header")
            .arg(quotedPath(outputPath));
    }

    QSet<QString> files;
    QHash<QString, int> byIdentifier;
    files.reserve(paths.size());
    byIdentifier.reserve(paths.size());
    inputs->reserve(paths.size());
    for (const QString &path : paths) {
        const QString name = displayName(path);
        for (const QChar c : name) {
            if (isControl(c)) {
                return QStringLiteral("Cannot convert %1: its name holds a control character, "
                                      "which cannot stand in the header's comment")
                    .arg(quotedPath(path));
            }
        }
        const QString identity = fileIdentity(path);
        if (identity == outputIdentity || identity == headerIdentity) {
            return QStringLiteral("Cannot convert %1: it is one of the files being written")
                .arg(quotedPath(path));
        }
        if (files.contains(identity))
            continue;
        files.insert(identity);

        const Input input{path, name, arrayIdentifier(name)};
        const auto clash = byIdentifier.constFind(input.identifier);
        if (clash != byIdentifier.constEnd()) {
            return QStringLiteral("Cannot convert %1 and %2: both would be named %3")
                .arg(quotedPath(inputs->at(*clash).path), quotedPath(path), input.identifier);
        }
        byIdentifier.insert(input.identifier, inputs->size());
        inputs->append(input);
    }

    for (const Input &input : std::as_const(*inputs)) {
        const auto clash = byIdentifier.constFind(lengthMacro(input.identifier));
        if (clash != byIdentifier.constEnd()) {
            return QStringLiteral("Cannot convert %1 and %2: the array %3 would have the name "
                                  "of the length macro of %4")
                .arg(quotedPath(input.path), quotedPath(inputs->at(*clash).path),
                     inputs->at(*clash).identifier, input.identifier);
        }
    }
    return {};
}

} // namespace

bool convertFiles(const QStringList &inputs, const QString &outputPath, QString *errorString)
{
    const QString header = headerPath(outputPath);
    QVector<Input> planned;
    QString reason = planInputs(inputs, outputPath, header, &planned);
    bool converted = false;
    if (reason.isEmpty()) {
        Conversion conversion(outputPath, header);
        converted = conversion.run(planned);
        reason = conversion.errorString();
    }
    if (!converted && errorString)
        *errorString = reason;
    return converted;
}

/*
 * Turns a list of files into one generated output, a header that declares the arrays and, when
 * asked for, a dependency file. The convertFiles() overloads gather the inputs and the walked
 * folders and hand them to convert(), which has makePlan() check the whole run before a Conversion
 * opens anything. Conversion::run() then streams each input through the chosen SourceFormat into
 * an OutputSet and commits the set as its last step. A failure at any step skips the commit and
 * comes back as false with a message.
 */
#include "Converter.h"

#include "Depfile.h"
#include "EngineText.h"
#include "FileNames.h"
#include "FilePaths.h"
#include "FileTable.h"
#include "InputOpen.h"
#include "OutputSet.h"
#include "SourceFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

namespace {

// Input is read in chunks of whole lines. The formatted chunk (about 160 KiB)
// stays in the processor's cache until it is written, which measured faster
// than megabyte-sized chunks; memory use does not depend on the input size.
constexpr qint64 kChunkSize = qint64(20) * 1638;

// The header's declarations have C linkage in C++ too, so a C++ program
// links with a C output, and the names match on ABIs that mangle variables.
const char kHeaderOpening[] = "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
const char kHeaderClosing[] = "#ifdef __cplusplus\n}\n#endif\n";
// Written ahead of kHeaderOpening, so that the system header is included outside the extern "C"
// block.
const char kTableHeaderIncludes[] = "#include <stddef.h>\n\n";

struct Input
{
    QString path;
    QString name;
    QString identifier;
    QString canonical; // links resolved; empty for a file that does not exist
    // Stays 0 unless there is a progress hook or the output is a COFF object.
    qint64 size = 0; // as measured when planning; only where needed
    // Differs from the index in Plan::inputs once a duplicate has been dropped: for a, a, b the
    // last has position 2 but index 1. Clashes are reported to the caller by position.
    int position = 0; // in the list given
};

// The array is declared without a bound, so its length reaches users through the macro alone. The
// length counts the bytes read from the file, not the zero byte that closes the array.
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
    // Indexes into the outputs list that convert() builds, so both must keep the same order.
    // Depfile is valid only when a rule was planned, because the list has no third entry
    // otherwise.
    enum FileIndex { Source, Header, Depfile };

    Conversion(const QString &outputPath, const QStringList &outputs, const ConversionOptions &options,
               qint64 totalBytes)
        : m_files(outputs)
        , m_format(makeSourceFormat(options.format, isCppOutput(outputPath),
                                    ArrayPlacement{options.align, options.section.toUtf8()}, options.machine))
        , m_options(options)
        , m_totalBytes(totalBytes)
    {
        m_files.setCancel(options.cancel);
        m_files.setReplacingHook(options.replacing);
        m_files.setWaitingHook(options.waiting);
        // Whatever includes the header is rebuilt only when it changes.
        m_files.keepWhenIdentical(Header);
    }

    // Writes the outputs in a fixed sequence and stops at the first failure. On false,
    // errorString() holds the reason, either from this class or from m_files. An instance serves
    // one run: the byte count, the table entries and the error are not reset.
    bool run(const QVector<Input> &inputs, const QVector<WalkedFolder> &folders, const QByteArray &depfileRule)
    {
        // The format sees all the arrays before the first byte is written, because a COFF header
        // already states the section's size and where the symbol table starts. For other formats
        // the sizes passed here may be 0.
        QVector<SourceFormat::PlannedArray> planned;
        planned.reserve(inputs.size());
        for (const Input &input : inputs)
            planned.append({input.identifier, input.path, input.size});
        if (!m_format->plan(planned, &m_error))
            return false;

        const bool table = !m_options.table.isEmpty();
        const bool object = m_format->isObjectFile();
        if (!m_files.open()
            || (table && !m_files.write(Header, kTableHeaderIncludes, qint64(sizeof kTableHeaderIncludes - 1)))
            || !m_files.write(Header, kHeaderOpening, qint64(sizeof kHeaderOpening - 1)))
            return false;
        // An object file needs its header even when it holds no arrays, whereas a source without
        // inputs gets neither prologue nor epilogue.
        if ((object || !inputs.isEmpty()) && !m_files.write(Source, m_format->prologue()))
            return false;

        // Both buffers are allocated once and reused for each input. The second is sized for the
        // longest text that a full chunk can become, and convert() never hands format() more than
        // one chunk. The minimum of 1 covers a format that reports a capacity of 0.
        m_input.reset(new uchar[kChunkSize]);
        m_formatted.reset(new char[size_t(qMax<qint64>(1, m_format->formattedCapacity(kChunkSize)))]);
        int converted = 0;
        // The hook first hears 0, then the count after each finished input: for three inputs 0, 1,
        // 2, 3. The total leaves out duplicates that the plan dropped.
        if (m_options.fileDone)
            m_options.fileDone(0, int(inputs.size()));
        for (const Input &input : inputs) {
            if (!convert(input))
                return false;
            if (m_options.fileDone)
                m_options.fileDone(++converted, int(inputs.size()));
        }
        // Has to follow the last closer(): in a COFF object the symbol table begins right where
        // the section's data ends.
        if ((object || !inputs.isEmpty()) && !m_files.write(Source, m_format->epilogue()))
            return false;
        // The table comes after the loop because m_entries gets its lengths from the bytes
        // actually read. Its declarations go before kHeaderClosing and so stay inside the extern
        // "C" block.
        if (table
            && (!m_files.write(Header, tableDeclarations(m_options.table, m_entries.size()))
                || !m_files.write(Source, tableDefinition(m_options.table, m_entries, !m_format->definesArraysInC()))))
            return false;
        // The order of this chain matters: the remaining writes come first, then the check of the
        // folders, and commit() last, so that a folder that changed fails the run before the
        // outputs are committed.
        return m_files.write(Header, kHeaderClosing, qint64(sizeof kHeaderClosing - 1))
            && (depfileRule.isNull() || m_files.write(Depfile, depfileRule)) && foldersUnchanged(folders)
            && m_files.commit();
    }

    // A message set here wins; when there is none, the failure came from a call on m_files, which
    // keeps its own.
    QString errorString() const { return m_error.isEmpty() ? m_files.errorString() : m_error; }
    qint64 bytesConverted() const { return m_bytesDone; }

private:
    // Streams one input: opener, formatted chunks, closer, then the declaration in the header. The
    // source receives the arrays in the order of the inputs, which COFF depends on, since its
    // opener() takes the next planned offset without looking at the arguments.
    bool convert(const Input &input)
    {
        if (cancelled())
            return false;
        QFile file;
        QString reason;
        if (!openInputFile(input.path, &file, &reason))
            return fail(reason);

        // An object file was laid out with the sizes measured when planning;
        // other formats that write the size before the bytes take it now.
        const bool object = m_format->isObjectFile();
        // Measured on the file just opened, and the yardstick for the checks below when the format
        // fixes the size in advance.
        const qint64 size = file.size();
        // The offsets of all later arrays were computed from the planned size, so one byte more or
        // less would leave their symbols pointing at the wrong place.
        if (object && size != input.size)
            return changedWhileRunning(input);
        if (!m_files.write(Source, m_format->opener(input.identifier,
                                                    input.canonical.isEmpty() ? input.path : input.canonical, size)))
            return false;

        // When the size is not fixed in advance, the file may grow or shrink during the run: the
        // array then holds what was read, and the header states that length.
        const bool sized = object || m_format->sizedInAdvance();
        qint64 length = 0;
        for (;;) {
            const qint64 got = file.read(reinterpret_cast<char *>(m_input.get()), kChunkSize);
            if (got < 0) {
                return fail(EngineText::tr("Cannot read %1: %2")
                                .arg(quotedPath(input.path), file.errorString()));
            }
            if (got == 0)
                break;
            // Catches a file that grows, before the excess is written: with a size of 100, a read
            // that brings the length to 101 fails. A file that shrinks shows only at the end of
            // the data, in the check after the loop.
            if (sized && length + got > size)
                return changedWhileRunning(input);
            length += got;
            // format() returns the position just past its last character, so the difference is the
            // number of characters to write.
            const char *end = m_format->format(m_input.get(), got, m_formatted.get());
            if (!m_files.write(Source, m_formatted.get(), end - m_formatted.get()))
                return false;
            reportProgress(got);
            if (cancelled())
                return false;
        }
        if (sized && length != size)
            return changedWhileRunning(input);
        return m_files.write(Source, m_format->closer()) && declare(input, length);
    }

    // A file added to a walked folder after it was listed is missing from
    // the output, which would still be newer than the folder, and so look
    // up to date to Make and Ninja. Checked after the last write: a change
    // after this gives the folder a time newer than the outputs'.
    bool foldersUnchanged(const QVector<WalkedFolder> &folders)
    {
        for (const WalkedFolder &folder : folders) {
            if (!unchangedSinceWalked(folder)) {
                return fail(EngineText::tr("Cannot embed the folder %1: it changed during the run; run again")
                                .arg(quotedPath(folder.path)));
            }
        }
        return true;
    }

    bool changedWhileRunning(const Input &input)
    {
        return fail(EngineText::tr("Cannot read %1: its size changed while it was being converted")
                        .arg(quotedPath(input.path)));
    }

    // The array's declaration in the header, and its entry in the table.
    bool declare(const Input &input, qint64 length)
    {
        // Entries are collected in the order of the inputs, and only when a table was asked for.
        if (!m_options.table.isEmpty())
            m_entries.append({input.name, input.identifier, length});
        return m_files.write(Header, headerBlock(input, length));
    }

    void reportProgress(qint64 bytes)
    {
        // The total was measured when planning, so for formats that tolerate a changing size the
        // count may end above or below it.
        m_bytesDone += bytes;
        if (m_options.progress)
            m_options.progress(m_bytesDone, m_totalBytes);
    }

    // Sets the error as a side effect, so a caller only has to return false. Without a flag in the
    // options a run cannot be cancelled here. Relaxed ordering is enough, because no other data is
    // read on the strength of the flag.
    bool cancelled()
    {
        if (!m_options.cancel || !m_options.cancel->load(std::memory_order_relaxed))
            return false;
        m_error = EngineText::tr("Cancelled");
        return true;
    }

    bool fail(const QString &reason)
    {
        m_error = reason;
        return false;
    }

    OutputSet m_files;
    std::unique_ptr<SourceFormat> m_format;
    // Held by reference: the options must outlive the Conversion, as they do in convert().
    const ConversionOptions &m_options;
    const qint64 m_totalBytes;
    qint64 m_bytesDone = 0;
    std::unique_ptr<uchar[]> m_input;
    std::unique_ptr<char[]> m_formatted;
    QVector<TableEntry> m_entries;
    QString m_error;
};

// What one run writes, worked out before any file is opened.
struct Plan
{
    QString header;
    QVector<Input> inputs;
    qint64 totalBytes = 0;  // only worked out for a progress hook
    QByteArray depfileRule; // null when no dependency file is wanted
};

// Works out what to convert and refuses every run that is known to fail or
// to do harm: the same file named twice is converted once; a name that
// would break the header, an input that is one of the files being written,
// a dependency file that is an input or an output, and two files whose
// names in the generated code would clash are refused.
QString makePlan(const QVector<InputFile> &files, const QVector<WalkedFolder> &folders, const QString &outputPath,
                 const ConversionOptions &options, Plan *plan)
{
    // Each refusal returns its message, and an empty string means that the plan is complete. After
    // a refusal the plan may be partly filled and must not be run. The checks on options alone
    // come before those that look at the file system.
    if (outputPath.isEmpty())
        return EngineText::tr("No output file given");
    if (options.align != 0 && !validAlignment(options.align))
        return EngineText::tr("Cannot align the arrays to %1 bytes: a power of two from 1 to 4096 is needed")
            .arg(options.align);
    if (!options.section.isEmpty() && !validSectionName(options.section))
        return EngineText::tr("Cannot place the arrays in the section %1: a section name takes only ASCII "
                              "letters, digits, \"_\", \".\" and \"$\" (or segment,section for Mach-O)")
            .arg(quotedPath(options.section));
    // The general check above lets the segment,section form through for source formats, so COFF
    // has to turn it down separately.
    if (options.format == OutputFormat::Coff && isMachOSectionName(options.section))
        return EngineText::tr("Cannot place the arrays of a COFF object in the Mach-O section %1: "
                              "give a section name without a comma")
            .arg(quotedPath(options.section));
    if (!options.table.isEmpty() && options.format == OutputFormat::Coff)
        return EngineText::tr("Cannot write the table %1 into a COFF object, which holds data only: "
                              "choose a source format for the table")
            .arg(options.table);
    if (!options.table.isEmpty() && !validTableName(options.table))
        return EngineText::tr("Cannot name the table \"%1\": a C identifier that is no keyword and no name "
                              "that compilers or the C library reserve is needed")
            .arg(options.table);
    // A relative path is made absolute (for the lock, the staged files and
    // incbin's file names) through the current folder's decoded name; when
    // that is not the folder's real name, it leads to another folder.
    const auto relative = [](const QString &path) { return !path.isEmpty() && QDir::isRelativePath(path); };
    if (relative(outputPath) || relative(options.depfilePath)
        || std::any_of(files.begin(), files.end(), [&](const InputFile &file) { return relative(file.path); })) {
        const QString current = undecodableCurrentFolder();
        if (!current.isEmpty()) {
            return EngineText::tr("Cannot work in the current folder \"%1\": its name is not valid UTF-8; "
                                  "give full paths or run from another folder")
                .arg(current);
        }
    }
    plan->header = headerPath(outputPath);
    // Files are compared by fileIdentity() from here on, not by the text of their paths.
    const QString outputIdentity = fileIdentity(outputPath);
    const QString headerIdentity = fileIdentity(plan->header);
    if (outputIdentity == headerIdentity) {
        return EngineText::tr("Cannot write %1: the output file would also be its own header")
            .arg(quotedPath(outputPath));
    }
    const bool wantsDepfile = !options.depfilePath.isEmpty();
    const QString depfileIdentity = wantsDepfile ? fileIdentity(options.depfilePath) : QString();
    if (wantsDepfile && (depfileIdentity == outputIdentity || depfileIdentity == headerIdentity)) {
        return EngineText::tr("Cannot write the dependency file %1: it is the output or its header")
            .arg(quotedPath(options.depfilePath));
    }

    // A file written into a folder that is walked would be an input of the
    // next run, and would change the folder's time, which the dependency
    // file names, on every run.
    if (!folders.isEmpty()) {
        QStringList written = {outputPath};
        if (wantsDepfile)
            written << options.depfilePath;
        for (const WalkedFolder &walked : folders) {
            const QString &folder = walked.path;
            const QString folderIdentity = fileIdentity(folder);
            for (const QString &path : std::as_const(written)) {
                if (fileIdentity(QFileInfo(path).absolutePath()) == folderIdentity) {
                    return EngineText::tr("Cannot write %1 into the folder %2, whose files are embedded: "
                                          "write it elsewhere, or in a folder whose name starts with \".\"")
                        .arg(quotedPath(path), quotedPath(folder));
                }
            }
        }
    }

    // Maps an identifier to an index in plan->inputs, not to a position in the list given; the
    // clash reports translate it through Input::position.
    QSet<QString> seen;
    QHash<QString, int> byIdentifier;
    seen.reserve(files.size());
    byIdentifier.reserve(files.size());
    QVector<Input> &inputs = plan->inputs;
    inputs.reserve(files.size());
    for (int position = 0; position < files.size(); ++position) {
        const InputFile &file = files.at(position);
        const QString &path = file.path;
        const QString &name = file.name;
        if (path.isEmpty())
            return EngineText::tr("Cannot convert \"\": an input file name is empty");
        // The name is written into a // comment, which a line feed would end, leaving the rest of
        // the name to be compiled as code.
        for (const QChar c : name) {
            if (isControl(c)) {
                return EngineText::tr("Cannot convert %1: its name holds a control character, "
                                      "which cannot stand in the header's comment")
                    .arg(quotedPath(path));
            }
        }
        QString canonical;
        const QString identity = fileIdentity(path, &canonical);
        if (identity == outputIdentity || identity == headerIdentity) {
            return EngineText::tr("Cannot convert %1: it is one of the files being written")
                .arg(quotedPath(path));
        }
        if (wantsDepfile && identity == depfileIdentity) {
            return EngineText::tr("Cannot write the dependency file %1: it is an input")
                .arg(quotedPath(options.depfilePath));
        }
        // The first mention of a file wins and keeps its name; later ones are dropped silently,
        // even when they carry another name.
        if (seen.contains(identity))
            continue;
        seen.insert(identity);

        const QString identifier = arrayIdentifier(name);
        // With a table, files found in a folder get an identifier derived from the table's name as
        // well, while files named directly keep the plain one.
        const Input input{path, name,
                          file.inFolder && !options.table.isEmpty() ? tableArrayIdentifier(options.table, identifier)
                                                                    : identifier,
                          canonical, 0, position};
        const auto clash = byIdentifier.constFind(input.identifier);
        if (clash != byIdentifier.constEnd()) {
            // The earlier file comes first in the pair, since the map holds only inputs already
            // passed.
            if (options.clash)
                *options.clash = {inputs.at(*clash).position, position};
            return EngineText::tr("Cannot convert %1 and %2: both would be named %3")
                .arg(quotedPath(inputs.at(*clash).path), quotedPath(path), input.identifier);
        }
        // The size before the append is the index that this input is about to get.
        byIdentifier.insert(input.identifier, inputs.size());
        inputs.append(input);
    }

    // A separate pass, because the array that clashes with a macro may come before or after the
    // input the macro belongs to, and all identifiers must be known first. For the same reason the
    // two positions are put in order with qMin and qMax.
    for (const Input &input : std::as_const(inputs)) {
        const auto clash = byIdentifier.constFind(lengthMacro(input.identifier));
        if (clash != byIdentifier.constEnd()) {
            if (options.clash)
                *options.clash = {qMin(input.position, inputs.at(*clash).position),
                                  qMax(input.position, inputs.at(*clash).position)};
            return EngineText::tr("Cannot convert %1 and %2: the array %3 would have the name "
                                  "of the length macro of %4")
                .arg(quotedPath(input.path), quotedPath(inputs.at(*clash).path),
                     inputs.at(*clash).identifier, input.identifier);
        }
    }

    // Each name the table takes is compared with the arrays and with their length macros, since
    // all of them end up in the same generated header.
    if (!options.table.isEmpty()) {
        for (const QString &name : tableIdentifiers(options.table)) {
            const auto clash = byIdentifier.constFind(name);
            if (clash != byIdentifier.constEnd()) {
                return EngineText::tr("Cannot convert %1: the table %2 takes the name %3")
                    .arg(quotedPath(inputs.at(*clash).path), options.table, name);
            }
            for (const Input &input : std::as_const(inputs)) {
                if (lengthMacro(input.identifier) == name) {
                    return EngineText::tr("Cannot convert %1: the table %2 takes the name %3")
                        .arg(quotedPath(input.path), options.table, name);
                }
            }
        }
    }

    // The walked folders are listed beside the files, so that a changed folder time also triggers
    // a rebuild. The refusal is asked for first, and the rule is made only when there is none.
    if (wantsDepfile) {
        QStringList prerequisites;
        prerequisites.reserve(inputs.size() + folders.size());
        for (const Input &input : std::as_const(inputs))
            prerequisites << input.path;
        for (const WalkedFolder &folder : folders)
            prerequisites << folder.path;
        const QString refusal = depfileRefusal(outputPath, prerequisites);
        if (!refusal.isEmpty())
            return refusal;
        plan->depfileRule = depfileRule(outputPath, prerequisites);
    }
    // A COFF object needs the sizes for its layout even without a progress hook. convert()
    // compares them again once each file is open.
    if (options.progress || options.format == OutputFormat::Coff) {
        for (Input &input : inputs) {
            input.size = QFileInfo(input.path).size();
            plan->totalBytes += input.size;
        }
    }
    return {};
}

} // namespace

bool convertFiles(const QStringList &inputs, const QString &outputPath, QString *errorString)
{
    return convertFiles(inputs, outputPath, ConversionOptions(), errorString);
}

namespace {

// The common path of the public overloads. The reason is handed over only on failure and only if
// the caller gave a place for it; a successful run leaves *errorString as it was.
bool convert(const QVector<InputFile> &files, const QVector<WalkedFolder> &folders, const QString &outputPath,
             const ConversionOptions &options, QString *errorString)
{
    Plan plan;
    QString reason = makePlan(files, folders, outputPath, options, &plan);
    bool converted = false;
    if (reason.isEmpty()) {
        QStringList outputs = {outputPath, plan.header};
        if (!plan.depfileRule.isNull())
            outputs << options.depfilePath;
        // Built only after the plan was accepted, so a refused run creates no OutputSet at all.
        Conversion conversion(outputPath, outputs, options, plan.totalBytes);
        converted = conversion.run(plan.inputs, folders, plan.depfileRule);
        reason = conversion.errorString();
        // Filled in only after a successful commit; otherwise the caller's summary is left
        // untouched.
        if (converted && options.summary)
            *options.summary = {int(plan.inputs.size()), conversion.bytesConverted(), plan.header};
    }
    if (!converted && errorString)
        *errorString = reason;
    return converted;
}

} // namespace

// Takes plain paths: findInputFiles() works out the files and the folders, and a failure there
// ends the run before any planning.
bool convertFiles(const QStringList &inputs, const QString &outputPath,
                  const ConversionOptions &options, QString *errorString)
{
    QVector<InputFile> files;
    QVector<WalkedFolder> folders;
    QString reason;
    if (!findInputFiles(inputs, &files, &folders, &reason)) {
        if (errorString)
            *errorString = reason;
        return false;
    }
    return convert(files, folders, outputPath, options, errorString);
}

// For callers that already have their list of files. The folders' listings are taken here, at the
// start of the call, and are what foldersUnchanged() later checks against.
bool convertFiles(const QVector<InputFile> &inputs, const QStringList &folders, const QString &outputPath,
                  const ConversionOptions &options, QString *errorString)
{
    QVector<WalkedFolder> walked;
    walked.reserve(folders.size());
    for (const QString &folder : folders)
        walked.append({folder, folderListing(folder)});
    return convert(inputs, walked, outputPath, options, errorString);
}

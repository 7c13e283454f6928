#include "Converter.h"

#include "Naming.h"
#include "formats/FileTable.h"
#include "formats/SourceFormat.h"
#include "inputs/ContentDigest.h"
#include "inputs/GzipMember.h"
#include "inputs/InputReader.h"
#include "inputs/MediaType.h"
#include "names/FilePaths.h"
#include "output/Depfile.h"
#include "output/OutputSet.h"
#include "system/FileSystem.h"
#include "text/Text.h"
#include "text/Utf8.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

namespace marovex {

namespace {

// Input is read in chunks of whole lines. The formatted chunk (about 160 KiB)
// stays in the processor's cache until it is written, which measured faster
// than megabyte-sized chunks; memory use does not depend on the input size.
constexpr std::int64_t kChunkSize = std::int64_t(20) * 1638;

// The header's declarations have C linkage in C++ too, so a C++ program
// links with a C output, and the names match on ABIs that mangle variables.
const char kHeaderOpening[] = "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
const char kHeaderClosing[] = "#ifdef __cplusplus\n}\n#endif\n";

// A member is kept only when it saves a tenth of the file and 256 bytes:
// less is not worth the inflating, on the client or on a server whose client
// takes no gzip.
std::int64_t compressedLimit(std::int64_t size)
{
    return size - std::max<std::int64_t>(256, (size + 9) / 10);
}

// The smallest gzip member is 20 bytes long.
constexpr std::int64_t kSmallestMember = 20;

struct Input
{
    std::string path;
    std::string name;
    std::string identifier;
    std::string canonical; // links resolved; empty for a file that does not exist
    int position = 0;      // in the list given
};

Error usageError(Message message)
{
    return {ErrorKind::Usage, std::move(message), {}};
}

Error inputError(Message message)
{
    return {ErrorKind::Input, std::move(message), {}};
}

// The header's comment line shows the name as valid UTF-8 on one line.
std::string headerBlock(const Input &input, std::int64_t length)
{
    return "// " + shownText(input.name)
        + " - Static cast to \"const char*\" when you want to use with strxxx functions\n"
          "extern const unsigned char "
        + input.identifier + "[];\n#define " + lengthMacro(input.identifier) + ' ' + std::to_string(length)
        + "\n\n";
}

// Adds up the inputs' sizes beside the run, on a thread of its own: only a
// progress display needs the total, and measuring twenty thousand files
// before the first is read would hold the run up by as long.
class SizeTotal
{
public:
    explicit SizeTotal(const std::vector<Input> &inputs)
    {
        try {
            m_thread = std::thread([this, &inputs] { measure(inputs); });
        } catch (const std::system_error &) {
            measure(inputs);
        }
    }
    ~SizeTotal()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // 0 until every input has been measured.
    std::int64_t bytes() const { return m_total.load(std::memory_order_relaxed); }

private:
    void measure(const std::vector<Input> &inputs)
    {
        std::int64_t total = 0;
        for (const Input &input : inputs) {
            if (m_stop.load(std::memory_order_relaxed))
                return;
            total += std::max<std::int64_t>(0, fileStatus(input.path).size);
        }
        m_total = total;
    }

    std::atomic<bool> m_stop{false};
    std::atomic<std::int64_t> m_total{0};
    std::thread m_thread;
};

class Conversion
{
public:
    enum FileIndex { Source, Header, Depfile };

    Conversion(const Request &request, const std::vector<std::string> &outputs, const Control &control,
               const SizeTotal *totalBytes)
        : m_files(outputs)
        , m_format(makeSourceFormat(request.format, isCppOutput(request.output),
                                    ArrayPlacement{request.align, request.section}, request.machine))
        , m_request(request)
        , m_control(control)
        , m_totalBytes(totalBytes)
    {
        m_files.setCancel(control.cancel);
        m_files.setReplacingHook(control.replacing);
        m_files.setWaitingHook(control.waiting);
        // Whatever includes the header is rebuilt only when it changes.
        m_files.keepWhenIdentical(Header);
    }

    bool run(const std::vector<Input> &inputs, const std::vector<WalkedFolder> &folders,
             const std::string *depfileRule)
    {
        std::vector<SourceFormat::PlannedArray> planned;
        planned.reserve(inputs.size());
        for (const Input &input : inputs)
            planned.push_back({input.identifier, input.path});
        Message refusal;
        if (!m_format->plan(planned, &refusal))
            return fail(inputError(std::move(refusal)));

        const bool table = !m_request.table.empty();
        const bool hasArrays = !inputs.empty();
        if (!m_files.open() || (table && !m_files.write(Header, tableIncludes()))
            || !m_files.write(Header, kHeaderOpening) || !m_files.write(Source, m_format->prologue(hasArrays)))
            return false;

        m_input.reset(new unsigned char[size_t(kChunkSize)]);
        m_formatted.reset(new char[size_t(std::max<std::int64_t>(1, m_format->formattedCapacity(kChunkSize)))]);
        int converted = 0;
        if (m_control.fileDone)
            m_control.fileDone(0, int(inputs.size()));
        for (const Input &input : inputs) {
            m_inputAt = input.position;
            if (!convert(input))
                return false;
            if (m_control.fileDone)
                m_control.fileDone(++converted, int(inputs.size()));
        }
        m_inputAt = -1;
        if (!m_files.write(Source, m_format->epilogue(hasArrays)))
            return false;
        if (table
            && (!m_files.write(Header, tableDeclarations(m_request.table, m_entries.size()))
                || !m_files.write(Source, m_format->tableSource(m_request.table, m_entries))))
            return false;
        return m_files.write(Header, kHeaderClosing)
            && (!table || m_files.write(Header, tableAccessors(m_request.table, m_entries.size())))
            && (!depfileRule || m_files.write(Depfile, *depfileRule))
            && foldersUnchanged(folders) && m_files.commit();
    }

    Error error() const { return m_failed ? m_error : m_files.error(); }
    // The input the run failed on, when it failed on one.
    std::optional<int> failedInput() const
    {
        if (m_failed && m_error.kind == ErrorKind::Input && m_inputAt >= 0)
            return m_inputAt;
        return std::nullopt;
    }
    std::int64_t bytesConverted() const { return m_bytesDone; }

private:
    // What the table says of a file besides its name.
    struct Stored
    {
        std::int64_t size = 0;
        std::int64_t originalSize = 0;
        bool gzip = false;
        std::uint64_t digest = 0;
    };

    bool convert(const Input &input)
    {
        if (cancelled())
            return false;
        InputReader file;
        Error error;
        if (!file.open(input.path, &error))
            return fail(std::move(error));
        std::int64_t counted = 0;
        if (m_request.compression == Compression::Gzip && !compressedAlready(input.name)
            && compressedLimit(file.size()) >= kSmallestMember) {
            bool kept = false;
            if (!compress(input, file, &counted, &kept))
                return false;
            if (kept)
                return true;
            // Not worth it: read again, as it is. The second reading counts
            // for the digest, in case the file changed in between.
            InputReader again;
            if (!again.open(input.path, &error))
                return fail(std::move(error));
            return copy(input, again, counted);
        }
        return copy(input, file, counted);
    }

    // The file as it is. counted: how many of its bytes the progress has
    // already been told of.
    bool copy(const Input &input, InputReader &file, std::int64_t counted)
    {
        std::string text;
        if (!m_format->open(input.identifier, input.canonical.empty() ? input.path : input.canonical, file.size(),
                            &text))
            return changedWhileRunning(input);
        if (!m_files.write(Source, text))
            return false;

        const bool table = !m_request.table.empty();
        ContentDigest digest;
        std::int64_t length = 0;
        Error error;
        for (;;) {
            const std::int64_t got = file.read(reinterpret_cast<char *>(m_input.get()), kChunkSize, &error);
            if (got < 0)
                return fail(std::move(error));
            if (got == 0)
                break;
            length += got;
            if (table)
                digest.add(m_input.get(), got);
            if (!writeBytes(input, m_input.get(), got))
                return false;
            if (length > counted)
                reportProgress(std::min(got, length - counted));
            if (cancelled())
                return false;
        }
        return closeArray(input, {length, length, false, digest.value()});
    }

    // The file as a gzip member, when that comes out short enough (*kept).
    bool compress(const Input &input, InputReader &file, std::int64_t *counted, bool *kept)
    {
        GzipMember member(compressedLimit(file.size()), m_request.heldMemberLimit);
        ContentDigest digest;
        bool fits = true;
        if (!deflateFile(file, &member, &digest, counted, &fits))
            return false;
        *kept = fits && member.finish();
        if (!*kept)
            return true;

        const std::int64_t size = member.size();
        std::string text;
        if (!m_format->open(input.identifier, input.path, size, &text))
            return changedWhileRunning(input);
        if (!m_files.write(Source, text))
            return false;
        if (member.held()) {
            const auto *stored = reinterpret_cast<const unsigned char *>(member.bytes().data());
            for (std::int64_t at = 0; at < size; at += kChunkSize) {
                if (!writeBytes(input, stored + at, std::min(kChunkSize, size - at)))
                    return false;
            }
        } else if (!compressAgain(input, size, digest.value())) {
            return false;
        }
        return closeArray(input, {size, *counted, true, digest.value()});
    }

    // A member too long to hold, made again from the file straight into the
    // source, in the same chunks as a held one: deflate gives the same bytes
    // for the same input, and a file that changed in between is caught by
    // the member's length or the file's digest.
    bool compressAgain(const Input &input, std::int64_t size, std::uint64_t digestValue)
    {
        InputReader file;
        Error error;
        if (!file.open(input.path, &error))
            return fail(std::move(error));
        std::string pending;
        bool written = true;
        GzipMember member(size, 0, [&](const unsigned char *bytes, std::int64_t count) {
            pending.append(reinterpret_cast<const char *>(bytes), size_t(count));
            size_t at = 0;
            for (; written && pending.size() - at >= size_t(kChunkSize); at += size_t(kChunkSize))
                written = writeBytes(input, reinterpret_cast<const unsigned char *>(pending.data() + at), kChunkSize);
            pending.erase(0, at);
            return written;
        });
        ContentDigest digest;
        bool fits = true;
        if (!deflateFile(file, &member, &digest, nullptr, &fits))
            return false;
        fits = fits && member.finish();
        if (!written)
            return false;
        if (!fits || member.size() != size || digest.value() != digestValue)
            return changedWhileRunning(input);
        return pending.empty()
            || writeBytes(input, reinterpret_cast<const unsigned char *>(pending.data()), std::int64_t(pending.size()));
    }

    // Reads the file into the member and the digest, chunk by chunk, to its
    // end or until the member gives up (*fits false). counted (when given)
    // adds the bytes read, which then count for the progress: a second pass
    // does not. False on a read error or a cancel.
    bool deflateFile(InputReader &file, GzipMember *member, ContentDigest *digest, std::int64_t *counted, bool *fits)
    {
        Error error;
        while (*fits) {
            const std::int64_t got = file.read(reinterpret_cast<char *>(m_input.get()), kChunkSize, &error);
            if (got < 0)
                return fail(std::move(error));
            if (got == 0)
                break;
            digest->add(m_input.get(), got);
            *fits = member->add(m_input.get(), got);
            if (counted) {
                *counted += got;
                reportProgress(got);
            }
            if (cancelled())
                return false;
        }
        return true;
    }

    bool writeBytes(const Input &input, const unsigned char *bytes, std::int64_t count)
    {
        const char *end = m_format->format(bytes, count, m_formatted.get());
        if (!end)
            return changedWhileRunning(input);
        return m_files.write(Source, m_formatted.get(), end - m_formatted.get());
    }

    // The array's end, its declaration in the header, and its entry in the
    // table.
    bool closeArray(const Input &input, const Stored &stored)
    {
        std::string text;
        if (!m_format->close(stored.size, &text))
            return changedWhileRunning(input);
        if (!m_files.write(Source, text))
            return false;
        if (!m_request.table.empty()) {
            m_entries.push_back({input.name, input.identifier, stored.size, stored.originalSize,
                                 stored.gzip ? "gzip" : "", mediaType(input.name), entityTag(stored.digest)});
        }
        return m_files.write(Header, headerBlock(input, stored.size));
    }

    // A file added to a walked folder after it was listed is missing from
    // the output, which would still be newer than the folder, and so look
    // up to date to Make and Ninja. Checked after the last write: a change
    // after this gives the folder a time newer than the outputs'.
    bool foldersUnchanged(const std::vector<WalkedFolder> &folders)
    {
        for (const WalkedFolder &folder : folders) {
            if (!unchangedSinceWalked(folder)) {
                return fail(inputError(
                    EngineText::tr("Cannot embed the folder %1: it changed during the run; run again")
                        .arg(quotedPath(folder.path))));
            }
        }
        return true;
    }

    bool changedWhileRunning(const Input &input)
    {
        return fail(inputError(EngineText::tr("Cannot read %1: its size changed while it was being converted")
                                   .arg(quotedPath(input.path))));
    }

    void reportProgress(std::int64_t bytes)
    {
        m_bytesDone += bytes;
        if (m_control.progress)
            m_control.progress(m_bytesDone, m_totalBytes ? m_totalBytes->bytes() : 0);
    }

    bool cancelled()
    {
        if (!m_control.cancel || !m_control.cancel->load(std::memory_order_relaxed))
            return false;
        fail({ErrorKind::Cancelled, EngineText::tr("Cancelled"), {}});
        return true;
    }

    bool fail(Error error)
    {
        m_error = std::move(error);
        m_failed = true;
        return false;
    }

    OutputSet m_files;
    std::unique_ptr<SourceFormat> m_format;
    const Request &m_request;
    const Control &m_control;
    const SizeTotal *m_totalBytes;
    std::int64_t m_bytesDone = 0;
    std::unique_ptr<unsigned char[]> m_input;
    std::unique_ptr<char[]> m_formatted;
    std::vector<TableEntry> m_entries;
    Error m_error;
    bool m_failed = false;
    int m_inputAt = -1; // the position of the input being converted
};

// What one run writes, worked out before any file is opened.
struct Plan
{
    std::string header;
    std::vector<Input> inputs;
    std::optional<std::string> depfileRule;
    std::optional<NameClash> clash;
};

bool holdsControlCharacter(const std::string &name)
{
    bool found = false;
    forEachCodePoint(name, [&found](char32_t point, bool valid, size_t, size_t) {
        if (valid && isControl(point))
            found = true;
    });
    return found;
}

// Works out what to convert and refuses every run that is known to fail or
// to do harm: the same file named twice is converted once; a name that
// would break the header, an input that is one of the files being written,
// a dependency file that is an input or an output, and two files whose
// names in the generated code would clash are refused.
std::optional<Error> makePlan(const std::vector<InputFile> &files, const std::vector<WalkedFolder> &folders,
                              const Request &request, Plan *plan)
{
    const std::string &outputPath = request.output;
    plan->header = headerPath(outputPath);
    const std::string outputIdentity = fileIdentity(outputPath);
    const std::string headerIdentity = fileIdentity(plan->header);
    const bool wantsDepfile = request.depfile.has_value();
    const std::string depfileIdentity = wantsDepfile ? fileIdentity(*request.depfile) : std::string();
    if (wantsDepfile && (depfileIdentity == outputIdentity || depfileIdentity == headerIdentity)) {
        return Error{ErrorKind::Output,
                     EngineText::tr("Cannot write the dependency file %1: it is the output or its header")
                         .arg(quotedPath(*request.depfile)),
                     {}};
    }

    // A file written into a folder that is walked would be an input of the
    // next run, and would change the folder's time, which the dependency
    // file names, on every run.
    if (!folders.empty()) {
        std::vector<std::string> written = {outputPath};
        if (wantsDepfile)
            written.push_back(*request.depfile);
        for (const WalkedFolder &walked : folders) {
            const std::string folderIdentity = fileIdentity(walked.path);
            for (const std::string &path : written) {
                if (fileIdentity(absoluteFolder(path)) != folderIdentity)
                    continue;
                // Dot folders are walked too when hidden files are taken, so
                // they are no way out then.
                Message message = request.choice.hidden
                    ? EngineText::tr("Cannot write %1 into the folder %2, whose files are embedded: "
                                     "write it elsewhere, or leave its folder out (--exclude)")
                    : EngineText::tr("Cannot write %1 into the folder %2, whose files are embedded: "
                                     "write it elsewhere, or in a folder whose name starts with \".\"");
                return Error{ErrorKind::Output, std::move(message).arg(quotedPath(path), quotedPath(walked.path)),
                             {}};
            }
        }
    }

    std::set<std::string> seen;
    std::map<std::string, size_t> byIdentifier;
    std::vector<Input> &inputs = plan->inputs;
    inputs.reserve(files.size());
    for (size_t position = 0; position < files.size(); ++position) {
        const InputFile &file = files[position];
        const std::string &path = file.path;
        if (path.empty())
            return usageError(EngineText::tr("an input file name is empty"));
        if (holdsControlCharacter(file.name)) {
            return inputError(EngineText::tr("Cannot convert %1: its name holds a control character, "
                                             "which cannot stand in the header's comment")
                                  .arg(quotedPath(path)));
        }
        std::string canonical;
        const std::string identity = fileIdentity(path, &canonical);
        if (identity == outputIdentity || identity == headerIdentity) {
            return inputError(
                EngineText::tr("Cannot convert %1: it is one of the files being written").arg(quotedPath(path)));
        }
        if (wantsDepfile && identity == depfileIdentity) {
            return Error{ErrorKind::Output,
                         EngineText::tr("Cannot write the dependency file %1: it is an input")
                             .arg(quotedPath(*request.depfile)),
                         {}};
        }
        if (!seen.insert(identity).second)
            continue;

        const std::string identifier = arrayIdentifier(file.name);
        Input input{path,
                    file.name,
                    file.inFolder && !request.table.empty() ? tableArrayIdentifier(request.table, identifier)
                                                            : identifier,
                    canonical,
                    int(position)};
        const auto clash = byIdentifier.find(input.identifier);
        if (clash != byIdentifier.end()) {
            const Input &earlier = inputs[clash->second];
            plan->clash = NameClash{earlier.position, input.position};
            return inputError(EngineText::tr("Cannot convert %1 and %2: both would be named %3")
                                  .arg(quotedPath(earlier.path), quotedPath(path), input.identifier));
        }
        byIdentifier.emplace(input.identifier, inputs.size());
        inputs.push_back(std::move(input));
    }

    for (const Input &input : inputs) {
        const auto clash = byIdentifier.find(lengthMacro(input.identifier));
        if (clash != byIdentifier.end()) {
            const Input &other = inputs[clash->second];
            plan->clash = NameClash{std::min(input.position, other.position), std::max(input.position, other.position)};
            return inputError(EngineText::tr("Cannot convert %1 and %2: the array %3 would have the name "
                                             "of the length macro of %4")
                                  .arg(quotedPath(input.path), quotedPath(other.path), other.identifier,
                                       input.identifier));
        }
    }

    if (!request.table.empty()) {
        for (const std::string &name : tableIdentifiers(request.table)) {
            const auto clash = byIdentifier.find(name);
            if (clash != byIdentifier.end()) {
                return inputError(EngineText::tr("Cannot convert %1: the table %2 takes the name %3")
                                      .arg(quotedPath(inputs[clash->second].path), request.table, name));
            }
            for (const Input &input : inputs) {
                if (lengthMacro(input.identifier) == name) {
                    return inputError(EngineText::tr("Cannot convert %1: the table %2 takes the name %3")
                                          .arg(quotedPath(input.path), request.table, name));
                }
            }
        }
    }

    if (wantsDepfile) {
        std::vector<std::string> prerequisites;
        prerequisites.reserve(inputs.size() + folders.size());
        for (const Input &input : inputs)
            prerequisites.push_back(input.path);
        for (const WalkedFolder &folder : folders)
            prerequisites.push_back(folder.path);
        Message refusal = depfileRefusal(outputPath, prerequisites);
        if (!refusal.empty())
            return inputError(std::move(refusal));
        plan->depfileRule = depfileRule(outputPath, prerequisites);
    }
    return std::nullopt;
}

Result run(const std::vector<InputFile> &files, const std::vector<WalkedFolder> &folders, const Request &request,
           const Control &control)
{
    Result result;
    Plan plan;
    result.error = makePlan(files, folders, request, &plan);
    result.clash = plan.clash;
    if (result.error)
        return result;
    std::vector<std::string> outputs = {request.output, plan.header};
    if (plan.depfileRule)
        outputs.push_back(*request.depfile);
    // Measured only for a progress hook: the run reads each file's size when
    // it opens it.
    std::unique_ptr<SizeTotal> total;
    if (control.progress)
        total = std::make_unique<SizeTotal>(plan.inputs);
    Conversion conversion(request, outputs, control, total.get());
    if (!conversion.run(plan.inputs, folders, plan.depfileRule ? &*plan.depfileRule : nullptr)) {
        result.error = conversion.error();
        result.failedInput = conversion.failedInput();
        return result;
    }
    result.summary = {int(plan.inputs.size()), conversion.bytesConverted(), plan.header};
    return result;
}

// The errors of a request that need no file looked at: usage errors.
std::optional<Error> requestError(const Request &request)
{
    const std::string &output = request.output;
    if (output.empty())
        return usageError(EngineText::tr("the output file name is empty"));
    if (fileIdentity(output) == fileIdentity(headerPath(output))) {
        return usageError(EngineText::tr("the output \"%1\" would be its own header; name a C or C++ "
                                         "source (.c, .cpp)")
                              .arg(shownText(output)));
    }
    if (request.depfile && request.depfile->empty())
        return usageError(EngineText::tr("the dependency file name is empty"));
    if (std::any_of(request.inputs.begin(), request.inputs.end(), [](const std::string &input) { return input.empty(); }))
        return usageError(EngineText::tr("an input file name is empty"));
    if (!request.table.empty() && !validTableName(request.table)) {
        return usageError(EngineText::tr("the table name \"%1\" is not a C identifier, or is a keyword or a "
                                         "name that compilers or the C library reserve")
                              .arg(shownText(request.table)));
    }
    if (!request.table.empty() && !tableNameLeavesRoom(request.table)) {
        return usageError(EngineText::tr("the table name \"%1\" must not end in \"_file\" or hold \"_file_\": "
                                         "its names could be those of another table's arrays")
                              .arg(shownText(request.table)));
    }
    if (request.format == OutputFormat::Coff && !request.table.empty())
        return usageError(EngineText::tr("a COFF object holds no table; choose a source format for --table"));
    if (request.align != 0 && !validAlignment(request.align)) {
        return usageError(EngineText::tr("the alignment \"%1\" is not a power of two from 1 to 4096")
                              .arg(std::to_string(request.align)));
    }
    if (!request.section.empty() && !validSectionName(request.section)) {
        return usageError(EngineText::tr("the section name %1 is not one that every assembler reads alike: "
                                         "use ASCII letters, digits, '_', '.' and '$' (or segment,section "
                                         "for Mach-O)")
                              .arg(quotedPath(request.section)));
    }
    if (request.compression != Compression::None) {
        if (request.table.empty()) {
            return usageError(EngineText::tr("compressed files need a table, which says how each one is "
                                             "stored: give --table with --compress"));
        }
        if (request.format == OutputFormat::Incbin) {
            return usageError(EngineText::tr("incbin includes the files as they are on disk; choose array or "
                                             "string for --compress"));
        }
        if (!gzipAvailable())
            return usageError(EngineText::tr("this build cannot compress: it was built without zlib"));
    }
    const auto emptyGlob = [](const std::vector<std::string> &globs) {
        return std::any_of(globs.begin(), globs.end(), [](const std::string &glob) { return glob.empty(); });
    };
    if (emptyGlob(request.choice.include) || emptyGlob(request.choice.exclude))
        return usageError(EngineText::tr("an --include or --exclude pattern is empty"));
    if (request.format == OutputFormat::Coff && isMachOSectionName(request.section)) {
        return usageError(EngineText::tr("the section name %1 is a Mach-O segment,section name, which a "
                                         "COFF object cannot take")
                              .arg(quotedPath(request.section)));
    }
    return std::nullopt;
}

} // namespace

Result convert(const Request &request, const Control &control)
{
    Result result;
    result.error = requestError(request);
    if (result.error)
        return result;
    std::vector<InputFile> files;
    std::vector<WalkedFolder> folders;
    Error error;
    if (!findInputFiles(request.inputs, &files, &folders, &error, request.choice)) {
        result.error = error;
        return result;
    }
    return run(files, folders, request, control);
}

Result convertListed(const std::vector<InputFile> &files, const std::vector<std::string> &folders,
                     const Request &request, const Control &control)
{
    Result result;
    result.error = requestError(request);
    if (result.error)
        return result;
    std::vector<WalkedFolder> walked;
    walked.reserve(folders.size());
    for (const std::string &folder : folders)
        walked.push_back({folder, folderListing(folder)});
    return run(files, walked, request, control);
}

} // namespace marovex

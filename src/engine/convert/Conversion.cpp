#include "convert/Conversion.h"

#include "Naming.h"
#include "Paths.h"
#include "convert/Budget.h"
#include "convert/CompressAhead.h"
#include "formats/FileTable.h"
#include "formats/HttpResponder.h"
#include "formats/SourceFormat.h"
#include "inputs/ContentDigest.h"
#include "inputs/GzipMember.h"
#include "inputs/InputReader.h"
#include "inputs/MediaType.h"
#include "output/Map.h"
#include "output/OutputSet.h"
#include "system/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <memory>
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

// Adds up the inputs' sizes beside the run, on a thread of its own: only a
// progress display needs the total, and measuring twenty thousand files
// before the first is read would hold the run up by as long.
class SizeTotal
{
public:
    // Already measured.
    explicit SizeTotal(std::int64_t bytes)
        : m_total(bytes)
    {
    }
    explicit SizeTotal(const std::vector<PlannedInput> &inputs)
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
    void measure(const std::vector<PlannedInput> &inputs)
    {
        std::int64_t total = 0;
        for (const PlannedInput &input : inputs) {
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
    // The outputs in order; the dependency file and the map follow when
    // the request asks for them.
    enum FileIndex { Source, Header, Depfile };

    Conversion(const Request &request, const std::vector<std::string> &outputs, const Control &control)
        : m_files(outputs)
        , m_format(makeSourceFormat(request.format, isCppOutput(request.output),
                                    ArrayPlacement{request.align, request.section}, request.machine,
                                    request.target))
        , m_request(request)
        , m_control(control)
        , m_mapAt(request.depfile ? Depfile + 1 : Depfile)
    {
        m_files.setCancel(control.cancel);
        m_files.setReplacingHook(control.replacing);
        m_files.setWaitingHook(control.waiting);
        // Whatever includes the header is rebuilt only when it changes.
        m_files.keepWhenIdentical(Header);
    }

    bool run(const std::vector<PlannedInput> &inputs, const std::vector<WalkedFolder> &folders,
             const std::string *depfileRule)
    {
        std::vector<SourceFormat::PlannedArray> planned;
        planned.reserve(inputs.size());
        for (const PlannedInput &input : inputs)
            planned.push_back({input.identifier, input.path});
        if (m_format->needsSizes()) {
            std::int64_t total = 0;
            for (SourceFormat::PlannedArray &array : planned) {
                array.size = fileStatus(array.path).size;
                total += std::max<std::int64_t>(0, array.size);
            }
            if (m_control.progress)
                m_totalBytes = std::make_unique<SizeTotal>(total);
        } else if (m_control.progress) {
            // Measured only for a progress hook: the run reads each file's
            // size when it opens it.
            m_totalBytes = std::make_unique<SizeTotal>(inputs);
        }
        Error refusal;
        if (!m_format->plan(planned, &refusal))
            return fail(std::move(refusal));

        const bool table = !m_request.table.empty();
        const bool hasArrays = !inputs.empty();
        if (!m_files.open() || !m_files.write(Header, m_format->headerTop())
            || (table && !m_files.write(Header, m_format->tableHeaderTop()))
            || !m_files.write(Header, kHeaderOpening) || !m_files.write(Source, m_format->prologue(hasArrays)))
            return false;

        if (m_request.compression == Compression::Gzip) {
            std::vector<std::string> compressible;
            for (const PlannedInput &input : inputs) {
                if (isCompressible(input))
                    compressible.push_back(input.path);
            }
            m_ahead = std::make_unique<CompressAhead>(std::move(compressible), &compressedLimit, kSmallestMember,
                                                      m_request.heldMemberLimit, m_control.cancel);
        }
        m_input.reset(new unsigned char[size_t(kChunkSize)]);
        m_formatted.reset(new char[size_t(std::max<std::int64_t>(1, m_format->formattedCapacity(kChunkSize)))]);
        int converted = 0;
        if (m_control.fileDone)
            m_control.fileDone(0, int(inputs.size()));
        for (const PlannedInput &input : inputs) {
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
            && (!m_files.write(Header, m_format->tableDeclarations(m_request.table, m_entries.size()))
                || !m_files.write(Source, m_format->tableSource(m_request.table, m_entries))))
            return false;
        if (m_request.http
            && (!m_files.write(Header, httpDeclarations(m_request.table))
                || !m_files.write(Source, httpDefinition(m_request.table, m_entries))))
            return false;
        return m_files.write(Header, kHeaderClosing)
            && (!table || m_files.write(Header, m_format->tableAccessors(m_request.table, m_entries.size())))
            && (!depfileRule || m_files.write(Depfile, *depfileRule)) && writeMap()
            && withinBudgets() && foldersUnchanged(folders) && m_files.commit();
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

    bool convert(const PlannedInput &input)
    {
        if (cancelled())
            return false;
        // Every file listed for the threads is taken, in order, whatever
        // becomes of it.
        const bool compressible = isCompressible(input);
        CompressAhead::Made made;
        if (compressible && m_ahead)
            made = m_ahead->take();
        Error error;
        std::int64_t counted = 0;
        if (made.done) {
            // Made beside the run, from the file as it was read there.
            counted = made.read;
            reportProgress(made.read);
            if (made.kept)
                return storeMember(input, *made.member, counted, made.digest.value());
            return copyAgain(input, counted);
        }
        InputReader file;
        if (!file.open(input.path, &error))
            return fail(std::move(error));
        if (compressible && compressedLimit(file.size()) >= kSmallestMember) {
            bool kept = false;
            if (!compress(input, file, &counted, &kept))
                return false;
            return kept || copyAgain(input, counted);
        }
        return copy(input, file, counted);
    }

    // A file that was not worth compressing, read again as it is. The second
    // reading counts for the digest, in case the file changed in between.
    bool copyAgain(const PlannedInput &input, std::int64_t counted)
    {
        InputReader again;
        Error error;
        if (!again.open(input.path, &error))
            return fail(std::move(error));
        return copy(input, again, counted);
    }

    // Files stored as gzip members where that pays; those compressed
    // already are stored as they are without trying.
    bool isCompressible(const PlannedInput &input) const
    {
        return m_request.compression == Compression::Gzip && !compressedAlready(input.name);
    }

    // The file as it is. counted: how many of its bytes the progress has
    // already been told of.
    bool copy(const PlannedInput &input, InputReader &file, std::int64_t counted)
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
        const bool read = readChunks(file, [&](const unsigned char *bytes, std::int64_t got) {
            length += got;
            if (table)
                digest.add(bytes, got);
            if (!writeBytes(input, bytes, got))
                return Chunk::Failed;
            if (length > counted)
                reportProgress(std::min(got, length - counted));
            return Chunk::More;
        });
        return read && closeArray(input, {length, length, false, digest.value()});
    }

    // The file as a gzip member, when that comes out short enough (*kept).
    bool compress(const PlannedInput &input, InputReader &file, std::int64_t *counted, bool *kept)
    {
        GzipMember member(compressedLimit(file.size()), m_request.heldMemberLimit);
        ContentDigest digest;
        bool fits = true;
        if (!deflateFile(file, &member, &digest, counted, &fits))
            return false;
        *kept = fits && member.finish();
        return !*kept || storeMember(input, member, *counted, digest.value());
    }

    // A whole member, of a file of original bytes with that digest, as the
    // file's array.
    bool storeMember(const PlannedInput &input, const GzipMember &member, std::int64_t original,
                     std::uint64_t digestValue)
    {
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
        } else if (!compressAgain(input, size, digestValue)) {
            return false;
        }
        return closeArray(input, {size, original, true, digestValue});
    }

    // A member too long to hold, made again from the file straight into the
    // source, in the same chunks as a held one: deflate gives the same bytes
    // for the same input, and a file that changed in between is caught by
    // the member's length or the file's digest.
    bool compressAgain(const PlannedInput &input, std::int64_t size, std::uint64_t digestValue)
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
        return readChunks(file, [&](const unsigned char *bytes, std::int64_t got) {
            digest->add(bytes, got);
            *fits = member->add(bytes, got);
            if (counted) {
                *counted += got;
                reportProgress(got);
            }
            return *fits ? Chunk::More : Chunk::Enough;
        });
    }

    enum class Chunk { More, Enough, Failed };

    // The one read loop: the file in chunks of kChunkSize, each handed to
    // take(bytes, count) until the file ends or take has had enough, and a
    // cancel checked after each. False on a read error, a cancel, or when
    // take failed (and said why).
    template<typename Take>
    bool readChunks(InputReader &file, Take take)
    {
        Error error;
        for (;;) {
            const std::int64_t got = file.read(reinterpret_cast<char *>(m_input.get()), kChunkSize, &error);
            if (got < 0)
                return fail(std::move(error));
            if (got == 0)
                return true;
            const Chunk next = take(m_input.get(), got);
            if (next == Chunk::Failed || cancelled())
                return false;
            if (next == Chunk::Enough)
                return true;
        }
    }

    bool writeBytes(const PlannedInput &input, const unsigned char *bytes, std::int64_t count)
    {
        const char *end = m_format->format(bytes, count, m_formatted.get());
        if (!end)
            return changedWhileRunning(input);
        return m_files.write(Source, m_formatted.get(), end - m_formatted.get());
    }

    // The array's end, its declaration in the header, and its entry in the
    // table.
    bool closeArray(const PlannedInput &input, const Stored &stored)
    {
        std::string text;
        if (!m_format->close(stored.size, &text))
            return changedWhileRunning(input);
        if (!m_files.write(Source, text))
            return false;
        m_stored.push_back({input.path, stored.size});
        if (m_request.map) {
            const ArrayPlacement placed = m_format->placed();
            m_mapped.push_back({input.name, input.identifier, stored.size, stored.originalSize,
                                stored.gzip ? "gzip" : "", placed.section, placed.align});
        }
        if (!m_request.table.empty()) {
            m_entries.push_back({input.name, input.identifier, stored.size, stored.originalSize,
                                 stored.gzip ? "gzip" : "", mediaType(input.name), entityTag(stored.digest)});
        }
        // The comment shows the name as valid UTF-8 on one line.
        return m_files.write(Header, m_format->headerBlock(shownText(input.name), input.identifier, stored.size));
    }

    bool writeMap()
    {
        if (!m_request.map)
            return true;
        return m_files.write(m_mapAt, m_request.mapFormat == MapFormat::Json ? mapJson(m_request.output, m_mapped)
                                                                             : mapText(m_request.output, m_mapped));
    }

    // Checked once every file is stored: compressed sizes are known only
    // then, and the message can name every file over a budget.
    bool withinBudgets()
    {
        Error error;
        return checkBudgets(m_stored, m_request.maxSize, m_request.maxFileSize, &error) || fail(std::move(error));
    }

    // A file added to a walked folder after it was listed is missing from
    // the output, which would still be newer than the folder, and so look
    // up to date to Make and Ninja. Checked after the last write: a change
    // after this gives the folder a time newer than the outputs'.
    bool foldersUnchanged(const std::vector<WalkedFolder> &folders)
    {
        for (const WalkedFolder &folder : folders) {
            if (!unchangedSinceWalked(folder)) {
                return fail(Error::input(
                    EngineText::tr("Cannot embed the folder %1: it changed during the run; run again")
                        .arg(quotedPath(folder.path))));
            }
        }
        return true;
    }

    bool changedWhileRunning(const PlannedInput &input)
    {
        return fail(Error::input(EngineText::tr("Cannot read %1: its size changed while it was being converted")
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
        fail(Error::cancelled());
        return true;
    }

    // The first failure is the one reported; what follows from it is not.
    bool fail(Error error)
    {
        if (!m_failed) {
            m_error = std::move(error);
            m_failed = true;
        }
        return false;
    }

    OutputSet m_files;
    std::unique_ptr<SourceFormat> m_format;
    const Request &m_request;
    const Control &m_control;
    std::unique_ptr<SizeTotal> m_totalBytes; // only for a progress hook
    std::unique_ptr<CompressAhead> m_ahead;   // only when compressing
    std::int64_t m_bytesDone = 0;
    std::unique_ptr<unsigned char[]> m_input;
    std::unique_ptr<char[]> m_formatted;
    std::vector<TableEntry> m_entries;
    std::vector<StoredFile> m_stored;
    std::vector<MapEntry> m_mapped;
    const size_t m_mapAt;
    Error m_error;
    bool m_failed = false;
    int m_inputAt = -1; // the position of the input being converted
};

} // namespace

bool convertPlan(const Plan &plan, const std::vector<WalkedFolder> &folders, const Request &request,
                 const Control &control, Result *result)
{
    std::vector<std::string> outputs = {request.output, plan.header};
    if (plan.depfileRule)
        outputs.push_back(*request.depfile);
    if (request.map)
        outputs.push_back(*request.map);
    Conversion conversion(request, outputs, control);
    if (!conversion.run(plan.inputs, folders, plan.depfileRule ? &*plan.depfileRule : nullptr)) {
        result->error = conversion.error();
        result->failedInput = conversion.failedInput();
        return false;
    }
    result->summary = {int(plan.inputs.size()), conversion.bytesConverted(), plan.header};
    return true;
}

} // namespace marovex

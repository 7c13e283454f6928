#pragma once

#include "InputFiles.h"
#include "Message.h"
#include "OutputFormat.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marovex {

// How the files of a table are stored.
enum class Compression {
    None,
    // As a gzip member (GzipMember) when that saves at least a tenth of the
    // file and 256 bytes, else as it is; files that are compressed already
    // (compressedAlready()) are stored as they are.
    Gzip,
};

// How a run's map is written (Request::map).
enum class MapFormat {
    Text, // a table to read
    Json,
};

// What to convert and how. Paths are the system's own (FileSystem.h).
struct Request
{
    // The files and folders to embed, in order, as the user gave them; a
    // folder stands for the files under it (findInputFiles()), as far as
    // choice takes them.
    std::vector<std::string> inputs;
    FileChoice choice;
    // The C or C++ source to write (with OutputFormat::Coff, the object
    // file); the header goes beside it (headerPath()).
    std::string output;

    OutputFormat format = OutputFormat::Array;
    // The target of a COFF object.
    CoffMachine machine = CoffMachine::X64;
    // What the code is built for: where the arrays go and how the program
    // reads them (Target). Any target but Any takes a C or C++ source only.
    Target target = Target::Any;

    // When given, a dependency file in the form Make and Ninja read
    // ("<output>: <input>..."), written and replaced together with the
    // output and its header.
    std::optional<std::string> depfile;

    // When given, a map of where every byte went, written and replaced
    // together with the output: each file with its array, stored and
    // original size, encoding, section and alignment, then the totals per
    // section and in all, as a table to read or as JSON (mapFormat).
    std::optional<std::string> map;
    MapFormat mapFormat = MapFormat::Text;

    // Where every array goes; the header does not change with either.
    // align: 0 (the compiler's choice) or validAlignment(); section: empty
    // (the compiler's choice) or validSectionName().
    int align = 0;
    std::string section;

    // When set, the name of a lookup table (validTableName()) that the
    // header declares and the source defines: one entry per file with its
    // name, array and size, original size, encoding, media type
    // (mediaType()) and ETag (entityTag() of its ContentDigest), sorted by
    // name, "<table>_count" and "<table>_find()". Without it the output
    // holds no table.
    std::string table;
    // Only with a table: also an HTTP responder for it, "<table>_respond()",
    // which answers a request's method, path, Accept-Encoding and
    // If-None-Match with the status, headers and body (HttpResponder.h).
    // Not for the AVR, whose table is read from flash.
    bool http = false;
    // Only with a table, in an array or string source: the arrays then hold
    // the files as stored, and the table says how.
    Compression compression = Compression::None;
    // Budgets for the bytes as stored (compressed, where they are), each -1
    // for none: maxSize for all files together, maxFileSize for any one.
    // A run over a budget fails (Input) and writes nothing; its message
    // names the files over it, largest first, or the largest of all, and by
    // how much.
    std::int64_t maxSize = -1;
    std::int64_t maxFileSize = -1;
    // How long a gzip member may grow in memory while it is made. A longer
    // one is only measured, then made again from the file straight into the
    // source: the same bytes, with memory that stays flat whatever the size.
    std::int64_t heldMemberLimit = std::int64_t(32) << 20;
};

// How the caller follows and steers a run. Every hook is called on the
// converting thread.
struct Control
{
    // After every chunk read, with the bytes read so far and the size of
    // all inputs together, which is 0 until a thread beside the run has
    // measured them.
    std::function<void(std::int64_t done, std::int64_t total)> progress;

    // Before the first file and after each, with the files converted so far
    // and the number of files to convert (each file once).
    std::function<void(int done, int total)> fileDone;

    // Checked between chunks, while the files are synced and while waiting
    // for another run's lock: once it is true the run stops, writes nothing
    // and ends with a Cancelled error.
    const std::atomic<bool> *cancel = nullptr;

    // Once, when the run has waited about a second for another run writing
    // to the same folder; it goes on waiting while that run lives.
    std::function<void(const std::string &folder)> waiting;

    // Just before the first file is replaced. From then on cancel has no
    // effect; the run ends within moments.
    std::function<void()> replacing;
};

// What a successful run wrote.
struct Summary
{
    int files = 0;          // files embedded, each once
    std::int64_t bytes = 0; // their size together
    std::string header;     // the header beside the output
};

// Two inputs that would have one name in the generated code, by their
// positions in the list of files (after folders were walked).
struct NameClash
{
    int first = -1;
    int second = -1;
};

struct Result
{
    // Empty when the run succeeded.
    std::optional<Error> error;
    Summary summary;
    // Set when the run was refused because two inputs would have one name:
    // an array's, or an array's and another's length macro.
    std::optional<NameClash> clash;
    // Set when the run failed on one input (missing, unreadable, changed
    // while read): its position in the list given.
    std::optional<int> failedInput;

    explicit operator bool() const { return !error; }
};

// Converts every input file, in order, into a `const unsigned char` array of
// its bytes plus one zero byte in request.output, and an extern declaration
// and a "<identifier>_length" macro in the header beside it.
//
// All or nothing: every file is written to a temporary file and replaces
// the old one only when every input has been read and every byte written
// and synced. On any failure, neither file (nor the dependency file) is
// created or changed, and the result holds the error: its kind, a one-line
// message naming the file concerned, and the system's reason apart. Runs on
// the same output follow each other (the system's lock on the output's
// folder while the files are replaced), so the source and its header always
// come from the same run. A header that already holds exactly the new bytes
// is left untouched, so what includes it is not rebuilt.
//
// Refused before anything is touched (Usage): a request that cannot be
// carried out (no output, an output that would be its own header, an empty
// input or dependency file name, an alignment, section or table name that
// is not taken, a COFF object holding a table or placed in a Mach-O
// section, compression without a table, in incbin, or in a build without
// zlib, an empty glob). Refused as well:
// an output or header path that exists and is not a regular file, runs
// that would overwrite their own inputs, names holding control characters,
// a dependency file that is an input or an output, paths that Make and
// Ninja cannot read back from it, and two different files that would get
// the same identifier (or one that is another's "<identifier>_length").
// The same file named twice, however spelt, is converted once.
//
// The header declares the arrays with C linkage, also when included from
// C++; a C++ output (isCppOutput()) defines them extern "C". So either kind
// of output links from C and from C++ on every ABI.
//
// Inputs are streamed in bounded chunks, so memory use does not grow with
// their size; a file being compressed holds its compressed bytes, at most
// nine tenths of its size, until it is known whether they are kept.
Result convert(const Request &request, const Control &control = {});

// The same for files already found, each with its name (a front end that
// lists the files of a folder), and the folders they were found in, which
// the output may not be written into. request.inputs is not used.
Result convertListed(const std::vector<InputFile> &files, const std::vector<std::string> &folders,
                     const Request &request, const Control &control = {});

} // namespace marovex

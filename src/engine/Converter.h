#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

#include "InputFiles.h"
#include "Naming.h"

// Converts every input file, in list order, into a `const unsigned char` array of
// its bytes plus one zero byte in outputPath, and an extern declaration and a
// "<identifier>_length" macro in the header beside it (headerPath()).
//
// All or nothing: both files are written to temporary files and replace the
// old ones only when every input has been read and every byte written and
// synced. On any failure the function returns false, neither file is created
// or changed, and errorString (when given) receives a one-line reason naming
// the file concerned, in the system's words. Runs on the same output follow
// each other (the system's lock on the output's folder while the files are
// replaced), so the source and its header always come from the same run. A
// header that already holds exactly the new bytes is left untouched, so what
// includes it is not rebuilt. An output or header path that exists and is
// not a regular file is refused. Runs that would overwrite their own inputs, or whose header is
// the output itself, names holding control characters, and two different
// files that would get the same identifier (or one that is another's
// "<identifier>_length"), are refused before anything is touched. The same
// file named twice, however spelt, is converted once.
//
// The header declares the arrays with C linkage, also when included from
// C++; a C++ output (isCppOutput()) defines them extern "C". So either kind
// of output links from C and from C++ on every ABI.
//
// An input that is a folder stands for the files under it, named by their
// paths relative to it (findInputFiles()).
//
// Inputs are streamed in bounded chunks, so memory use does not grow with
// their size.
bool convertFiles(const QStringList &inputs, const QString &outputPath,
                  QString *errorString = nullptr);

// How the source defines the arrays; the header is the same for all.
enum class OutputFormat {
    // A braced list of "0xHH," literals: any C or C++ compiler, but every
    // byte is a token, so large files compile slowly.
    Array,
    // String literals in adjacent pieces: 10 and more times faster to
    // compile; GCC, Clang and MSVC 2022 or later.
    String,
    // Assembly that includes the file when the source is compiled: next to
    // no compile time; GCC and Clang with a GNU-style front end only. The
    // source names the inputs by canonical path (links resolved: the file that was measured) and reads them then.
    Incbin,
    // Not a source but a COFF object file holding the arrays, which the
    // MSVC linker, lld-link and MinGW's ld link directly: nothing to
    // compile. For one machine (ConversionOptions::machine); no table.
    Coff,
};

// The machine a COFF object is for.
enum class CoffMachine {
    X64,
    X86,
    Arm64,
};

// The format's name as marovexc's --format takes it ("array", "string",
// "incbin", "coff").
QString outputFormatName(OutputFormat format);
// The format of that name; false for a name that is none of them.
bool outputFormatFromName(const QString &name, OutputFormat *format);

// The machine's name as marovexc's --machine takes it ("x64", "x86",
// "arm64"), and the machine of that name.
QString coffMachineName(CoffMachine machine);
bool coffMachineFromName(const QString &name, CoffMachine *machine);

// Whether n is an alignment that ConversionOptions::align takes.
bool validAlignment(int n);
// Whether a section name reads the same to every compiler and assembler:
// ASCII letters, digits, "_", "." and "$" (".flash_assets"), or Mach-O's
// "segment,section" of two such names of at most 16 characters each
// (isMachOSectionName()), which only builds for Mach-O targets.
bool validSectionName(const QString &name);
bool isMachOSectionName(const QString &name);

// What a successful run wrote.
struct ConversionSummary
{
    int files = 0;       // files embedded, each once
    qint64 bytes = 0;    // their size together
    QString header;      // the header beside the output
};

// Two inputs that would have one name in the generated code, by their
// positions in the list of files given (after folders were walked).
struct NameClash
{
    int first = -1;
    int second = -1;
};

struct ConversionOptions
{
    OutputFormat format = OutputFormat::Array;
    // The target of a COFF object (OutputFormat::Coff).
    CoffMachine machine = CoffMachine::X64;

    // When set, a dependency file in the form Make and Ninja read
    // ("<output>: <input>..."), written and replaced together with the
    // output and its header. Runs with paths that Make and Ninja cannot both
    // read back, or whose dependency file is an input, the output or its
    // header, are refused.
    QString depfilePath;

    // When set, called on the converting thread after every chunk read,
    // with the bytes read so far and the size of all inputs together.
    std::function<void(qint64 done, qint64 total)> progress;

    // When set, called on the converting thread before the first file and
    // after each, with the files converted so far and the number of files
    // to convert (each file once).
    std::function<void(int done, int total)> fileDone;

    // When set, checked between chunks, while the files are synced and while
    // waiting for another run's lock: once it is true the run stops, writes
    // nothing and returns false with the reason "Cancelled".
    const std::atomic<bool> *cancel = nullptr;

    // When set, filled in when the run succeeds.
    ConversionSummary *summary = nullptr;
    // When set, filled in when the run is refused because two inputs would
    // have one name: an array's, or an array's and another's length macro.
    NameClash *clash = nullptr;

    // Where every array goes; the header does not change with either.
    // align: a power of two from 1 to 4096 that every array's address is a
    // multiple of (0: the compiler's choice). section: the section that holds
    // every array (empty: the compiler's choice); validSectionName() tells
    // which names are taken.
    int align = 0;
    QString section;

    // When set, the name of a lookup table (validTableName()) that the
    // header declares and the source defines: one entry per file with its
    // name, array and size, sorted by name, "<table>_count" and
    // "<table>_find()". Without it the output holds no table.
    QString table;

    // When set, called on the converting thread, once, when the run has
    // waited about a second for another run writing to the same folder;
    // it goes on waiting while that run lives.
    std::function<void(const QString &folder)> waiting;

    // When set, called on the converting thread just before the first file
    // is replaced. From then on cancel has no effect; the run ends within
    // moments.
    std::function<void()> replacing;
};

// The same, with options.
bool convertFiles(const QStringList &inputs, const QString &outputPath,
                  const ConversionOptions &options, QString *errorString = nullptr);

// The same for files already found, each with its name (a front end that
// lists the files of a folder), and the folders they were found in, which
// the output may not be written into. A dependency file names the folders.
bool convertFiles(const QVector<InputFile> &inputs, const QStringList &folders, const QString &outputPath,
                  const ConversionOptions &options, QString *errorString = nullptr);

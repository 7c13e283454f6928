#pragma once

#include "Message.h"
#include "OutputFormat.h"
#include "formats/FileTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace marovex {

// Where the arrays go, when asked for: their alignment (0: the compiler's)
// and section (empty: the compiler's).
struct ArrayPlacement
{
    int align = 0;
    std::string section;
    bool isSet() const { return align > 0 || !section.empty(); }
};

// What a run asks of its format besides the arrays.
struct FormatUse
{
    bool table = false;      // a lookup table
    bool compressed = false; // files stored as gzip members
    ArrayPlacement placement;
};

// Whether the format can carry out such a run; false with a one-line
// reason, which the request's sender can act on. Each format says what it
// refuses (CoffFormat::takes(), IncbinFormat::takes()).
bool formatTakes(OutputFormat format, const FormatUse &use, Error *error);

// The same for a format built for a target (Target): some targets take
// only some formats, and place the arrays themselves.
bool formatTakes(OutputFormat format, Target target, const FormatUse &use, Error *error);

// One way of writing the arrays' definitions into the generated output.
// The header is the same for every format of a target. The conversion
// hands the format each array in turn: open, the input's bytes in whole
// chunks, close. A
// format that writes an array's size before its bytes holds the input to
// that size: when the input's bytes no longer match it, the hooks return
// false (or null) and the run stops.
class SourceFormat
{
public:
    virtual ~SourceFormat() = default;

    // Called once, before anything is written, with every array to come, in
    // order. A format that lays the output out in advance (an object file)
    // refuses arrays it cannot hold: false, with a one-line reason.
    struct PlannedArray
    {
        std::string identifier;
        std::string path;
        // The file's size as measured when planning, when needsSizes();
        // else -1.
        std::int64_t size = -1;
    };
    // Whether plan() needs each file's size: the run then measures each
    // file once, before anything is written, and its progress knows the
    // total from the start.
    virtual bool needsSizes() const { return false; }
    virtual bool plan(const std::vector<PlannedArray> &arrays, Error *error);

    // Where the arrays end up, as far as the generated code decides: the
    // section (empty: the toolchain's own for read-only data) and the
    // alignment (0: the compiler's).
    virtual ArrayPlacement placed() const = 0;

    // What comes before the first array and after the last. hasArrays:
    // whether any array comes; a source without arrays holds nothing.
    virtual std::string prologue(bool hasArrays) const = 0;
    virtual std::string epilogue(bool hasArrays) const;

    // The definition of one array up to its first byte, into *text.
    // inputPath is the input's canonical path (links resolved) and size its
    // length in bytes once opened. False: the size is not the one planned.
    virtual bool open(const std::string &identifier, const std::string &inputPath, std::int64_t size,
                      std::string *text) = 0;

    // Formats count bytes of the current array into out and returns the end
    // of what it wrote, or null when the array cannot hold them. out needs
    // room for formattedCapacity(count) bytes.
    virtual char *format(const unsigned char *bytes, std::int64_t count, char *out) = 0;
    virtual std::int64_t formattedCapacity(std::int64_t count) const = 0;

    // The zero byte and the end of the definition, after length bytes, into
    // *text; the next format() call starts a new array. False: the array
    // was to hold another number of bytes.
    virtual bool close(std::int64_t length, std::string *text) = 0;

    // The lookup table at the end of the output (tableDefinition()).
    virtual std::string tableSource(const std::string &table, const std::vector<TableEntry> &entries) const;

    // What the header holds besides the files' lines, for the target: what
    // comes before its declarations (the readers a target needs), one
    // file's lines (name: as shown; its comment, declaration and length
    // macro), and the table's parts (tableIncludes(), tableDeclarations(),
    // tableAccessors()).
    const std::string &headerTop() const { return m_headerTop; }
    void setHeaderTop(std::string text) { m_headerTop = std::move(text); }
    virtual std::string headerBlock(const std::string &name, const std::string &identifier, std::int64_t length) const;
    virtual std::string tableHeaderTop() const;
    virtual std::string tableDeclarations(const std::string &table, size_t count) const;
    virtual std::string tableAccessors(const std::string &table, size_t count) const;

private:
    std::string m_headerTop;
};

// cppOutput: whether the source is compiled as C++ (isCppOutput());
// machine: the target of an object file; target: of a source
// (targetPlacement(), AvrFormat).
std::unique_ptr<SourceFormat> makeSourceFormat(OutputFormat format, bool cppOutput,
                                               const ArrayPlacement &placement = {},
                                               CoffMachine machine = CoffMachine::X64, Target target = Target::Any);

// Where a target puts the arrays, from what was asked: the ESP chips read
// flash in aligned words, so their arrays are 4-byte aligned at least, and
// the ESP8266's go to its flash section, ".irom.text", unless another
// section is asked for.
ArrayPlacement targetPlacement(Target target, const ArrayPlacement &asked);

// How an array opens: extern "C" in C++, so it links with the header's
// declarations on every ABI; the plain form in C. A placed array opens with
// MAROVEX_PLACE, which placementMacros() defines.
std::string arrayDeclarator(const std::string &identifier, bool cppOutput, bool placed = false);

// The prologue lines that define MAROVEX_PLACE for C and C++ compilers:
// alignas/_Alignas where the language has them, else __declspec(align) or
// __attribute__((aligned)); __declspec(allocate) with #pragma section for
// MSVC, else __attribute__((section)). Empty when nothing is placed.
std::string placementMacros(const ArrayPlacement &placement);

// The #error line that stops a build of a placed source on a target that is
// not Mach-O, whose section is a Mach-O segment,section name.
std::string machOSectionRefusal(const std::string &section);

} // namespace marovex

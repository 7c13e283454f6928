#pragma once

#include "formats/SourceFormat.h"
#include "inputs/ContentDigest.h"

// The incbin format: the source holds top-level assembly that places each
// file's bytes, read by the assembler when the source is compiled, then a
// zero byte, in read-only data under the array's C name. Generating reads
// each file once, for a digest of its bytes that the source carries, so the
// source changes whenever a file's content does and no compiler cache
// (sccache, ccache) can hand out an object with stale bytes; compiling costs
// next to nothing. For GCC and Clang
// with a GNU-style front end, on ELF, Mach-O and MinGW/Cygwin COFF targets;
// MSVC and clang-cl stop with an #error naming the formats they take.
namespace marovex {

class IncbinFormat : public SourceFormat
{
public:
    // The arrays are aligned to 16 bytes, or more when placement asks, and
    // go to placement's section when it names one.
    explicit IncbinFormat(const ArrayPlacement &placement);

    // No compression: the assembler includes the files as they are.
    static bool takes(const FormatUse &use, Error *error);

    // Its own .balign, 16 at least.
    ArrayPlacement placed() const override;
    std::string prologue(bool hasArrays) const override;
    bool open(const std::string &identifier, const std::string &inputPath, std::int64_t size,
              std::string *text) override;
    char *format(const unsigned char *bytes, std::int64_t count, char *out) override;
    std::int64_t formattedCapacity(std::int64_t count) const override;
    bool close(std::int64_t length, std::string *text) override;
    // The arrays are assembly, so the table declares them for C.
    std::string tableSource(const std::string &table, const std::vector<TableEntry> &entries) const override;

private:
    const ArrayPlacement m_placement;
    ContentDigest m_digest;
    std::string m_tail;
    std::int64_t m_size = 0; // the size the array holds
    std::int64_t m_read = 0; // bytes of the input seen so far
};

} // namespace marovex

#pragma once

#include "ContentDigest.h"
#include "SourceFormat.h"

// The incbin format: the source holds top-level assembly that places each
// file's bytes, read by the assembler when the source is compiled, then a
// zero byte, in read-only data under the array's C name. Generating reads
// each file once, for a digest of its bytes that the source carries, so the
// source changes whenever a file's content does and no compiler cache
// (sccache, ccache) can hand out an object with stale bytes; compiling costs
// next to nothing. For GCC and Clang
// with a GNU-style front end, on ELF, Mach-O and MinGW/Cygwin COFF targets;
// MSVC and clang-cl stop with an #error naming the formats they take.
class IncbinFormat : public SourceFormat
{
public:
    // The arrays are aligned to 16 bytes, or more when placement asks, and
    // go to placement's section when it names one.
    explicit IncbinFormat(const ArrayPlacement &placement);

    QByteArray prologue() const override;
    bool definesArraysInC() const override { return false; }
    bool sizedInAdvance() const override { return true; }
    QByteArray opener(const QString &identifier, const QString &inputPath, qint64 size) override;
    char *format(const uchar *bytes, qint64 count, char *out) override;
    qint64 formattedCapacity(qint64 count) const override;
    QByteArray closer() override;

private:
    const ArrayPlacement m_placement;
    ContentDigest m_digest;
    QByteArray m_tail;
};

#pragma once

#include "formats/SourceFormat.h"

// The COFF format: instead of a source, an object file as MSVC's compiler
// writes them, which link.exe, lld-link and MinGW's ld link as they are.
// One read-only data section (".rdata", or the section asked for) holds
// every array: the file's bytes and a zero byte, at a multiple of the
// section's alignment (16, or more when asked). Each array is a global
// symbol named by its identifier, with the underscore that x86 C names
// carry; an x86 object also carries "@feat.00", which marks it safe for
// /SAFESEH. The time stamp is 0, so the same inputs give the same bytes.
// Offsets in COFF are 32-bit: arrays that come to 4 GiB or more together
// are refused.
namespace marovex {

class CoffFormat : public SourceFormat
{
public:
    CoffFormat(CoffMachine machine, const ArrayPlacement &placement);

    // No table: the object holds arrays alone, and nothing of C to find
    // them by name. No Mach-O section name, which COFF cannot spell.
    static bool takes(const FormatUse &use, Error *error);
    // Not like a C or C++ source, which a build would hand to a compiler.
    static bool outputNamed(const std::string &output, const std::string &shownOutput, Error *error);

    bool needsSizes() const override { return true; }
    ArrayPlacement placed() const override { return {m_alignment, m_section}; }
    bool plan(const std::vector<PlannedArray> &arrays, Error *error) override;
    std::string prologue(bool hasArrays) const override;
    bool open(const std::string &identifier, const std::string &inputPath, std::int64_t size,
              std::string *text) override;
    char *format(const unsigned char *bytes, std::int64_t count, char *out) override;
    std::int64_t formattedCapacity(std::int64_t count) const override;
    bool close(std::int64_t length, std::string *text) override;
    std::string epilogue(bool hasArrays) const override;

private:
    struct Symbol
    {
        std::string nameField; // the name as the symbol table spells it
        std::uint32_t offset;
        std::int64_t size; // as planned
    };

    const CoffMachine m_machine;
    const int m_alignment;
    const std::string m_section;
    // Laid out by plan(): the names as the headers spell them, and the
    // string table that holds the long ones.
    std::string m_sectionName;
    std::string m_sectionSymbolName;
    std::string m_strings;
    std::vector<Symbol> m_symbols;
    std::uint32_t m_sectionSize = 0;
    int m_next = 0;               // the array that open() starts next
    std::uint64_t m_written = 0;  // bytes of the section written so far
    std::uint64_t m_arrayEnd = 0; // where the current array's bytes end
};

} // namespace marovex

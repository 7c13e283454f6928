#pragma once

#include "formats/SourceFormat.h"

#include <memory>

// The AVR target: avr-gcc takes no object of 32 KB or more, and a 16-bit
// pointer reaches only the first 64 KB of flash, where most of an
// ATmega2560's assets cannot all fit. So each file becomes a function of
// its name that holds the file in pieces of 16 KiB, each a static array in
// program memory written by the array or string format, and gives the far
// (24-bit) flash address of any byte of it; the header's readers read
// through it with ELPM where the device has it. Pieces may land anywhere in
// flash, in any order.
namespace marovex {

class AvrFormat : public SourceFormat
{
public:
    // pieces: the array or string format, which writes each piece.
    AvrFormat(std::unique_ptr<SourceFormat> pieces, bool cppOutput, bool stringPieces);

    // Array and string only, without --align or --section: the pieces are
    // PROGMEM, in avr-libc's own section.
    static bool takes(OutputFormat format, const FormatUse &use, Error *error);

    ArrayPlacement placed() const override;
    std::string prologue(bool hasArrays) const override;
    bool open(const std::string &identifier, const std::string &inputPath, std::int64_t size,
              std::string *text) override;
    char *format(const unsigned char *bytes, std::int64_t count, char *out) override;
    std::int64_t formattedCapacity(std::int64_t count) const override;
    bool close(std::int64_t length, std::string *text) override;

    std::string headerBlock(const std::string &name, const std::string &identifier,
                            std::int64_t length) const override;
    std::string tableHeaderTop() const override;
    std::string tableDeclarations(const std::string &table, size_t count) const override;
    std::string tableAccessors(const std::string &table, size_t count) const override;
    std::string tableSource(const std::string &table, const std::vector<TableEntry> &entries) const override;

private:
    std::string openPiece();
    std::string closePiece();

    std::unique_ptr<SourceFormat> m_pieces;
    const bool m_cppOutput;
    const bool m_stringPieces;
    int m_piece = 0;              // the piece being written
    std::int64_t m_inPiece = 0;   // its bytes so far
};

} // namespace marovex

/*
 * Writes each file as a C function that gives the flash address of the byte at an offset, since a
 * plain AVR pointer cannot reach all of flash. The bytes lie in static arrays within that
 * function, written by the wrapped format: open starts the first, format changes to a new one
 * whenever one is full, and close ends the last and adds the address lookup. m_piece and m_inPiece
 * carry the place between these calls, so a file must be closed before the next is opened. The
 * table is cut into pieces as well, built in memory by TableBytes and read back by generated
 * functions.
 */
#include "formats/AvrFormat.h"

#include "text/Text.h"

#include <algorithm>
#include <map>
#include <utility>

namespace marovex {

namespace {

// A power of two, so that finding a byte's piece is a shift: 32-bit
// division is a library call on AVR. Each piece also holds a zero byte,
// far below avr-gcc's limit of 32,767 bytes for one object.
constexpr std::int64_t kPieceSize = 16384;
// Shift, mask and kPieceSize must change together: offset 20000 is piece 1 (20000 >> 14), byte
// 3616 (20000 & 0x3FFF). The generated text in kReaders and tableSource spells the same numbers
// out, as 0x4000UL, >> 14, >> 9 and 0x1FF, and would have to follow.
constexpr int kPieceShift = 14;
const char kPieceMask[] = "0x3FFF";

// A table entry in flash: eight little-endian 32-bit words (name, size,
// original size, encoding, media type, ETag, two unused), so that 512 of
// them fill a piece exactly and none straddles two.
constexpr std::int64_t kRowSize = 32;
// Stands in a row for a text that is not there. The generated _entry function compares with the
// same value, written out as 0xFFFFFFFFUL, and gives 0 for the address.
constexpr std::uint32_t kNoText = 0xFFFFFFFF;

// Included once per translation unit however many generated headers it
// includes.
const char kReaders[] =
    "#include <stddef.h>\n"
    "#include <stdint.h>\n"
    "#include <avr/pgmspace.h>\n"
    "\n"
    "#ifndef MAROVEX_AVR_READERS\n"
    "#define MAROVEX_AVR_READERS\n"
    "/* Each file below is in program memory, in pieces of 16 KiB that may lie\n"
    "   anywhere in flash, above 64 KiB too. Its name is a function that gives the\n"
    "   flash address of its byte at an offset. Read it through these, never\n"
    "   through a pointer (a 16-bit pointer reaches only the first 64 KiB):\n"
    "     uint8_t b = marovex_avr_byte(_logo_png, i);\n"
    "     marovex_avr_copy(buffer, _logo_png, offset, count); */\n"
    "typedef uint_farptr_t (*marovex_avr_file)(uint32_t offset);\n"
    "#if defined(__AVR_HAVE_ELPM__)\n"
    "#define MAROVEX_AVR_READ_BYTE(address) pgm_read_byte_far(address)\n"
    "#define MAROVEX_AVR_READ_WORD(address) pgm_read_word_far(address)\n"
    "#define MAROVEX_AVR_READ_DWORD(address) pgm_read_dword_far(address)\n"
    "#define MAROVEX_AVR_COPY(to, address, count) memcpy_PF((to), (address), (count))\n"
    "#else\n"
    "#define MAROVEX_AVR_READ_BYTE(address) pgm_read_byte((const void *)(uint16_t)(address))\n"
    "#define MAROVEX_AVR_READ_WORD(address) pgm_read_word((const void *)(uint16_t)(address))\n"
    "#define MAROVEX_AVR_READ_DWORD(address) pgm_read_dword((const void *)(uint16_t)(address))\n"
    "#define MAROVEX_AVR_COPY(to, address, count) memcpy_P((to), (const void *)(uint16_t)(address), (count))\n"
    "#endif\n"
    "\n"
    "/* The byte of file at offset. */\n"
    "static inline uint8_t marovex_avr_byte(marovex_avr_file file, uint32_t offset)\n"
    "{\n"
    "\treturn MAROVEX_AVR_READ_BYTE(file(offset));\n"
    "}\n"
    "\n"
    "/* count bytes of file from offset on, into to. */\n"
    "static inline void marovex_avr_copy(void *to, marovex_avr_file file, uint32_t offset, size_t count)\n"
    "{\n"
    "\tunsigned char *out = (unsigned char *)to;\n"
    "\twhile (count > 0) {\n"
    "\t\tconst uint32_t room = 0x4000UL - (offset & 0x3FFFUL); /* to the end of this piece */\n"
    "\t\tconst size_t n = count < room ? count : (size_t)room;\n"
    "\t\tMAROVEX_AVR_COPY(out, file(offset), n);\n"
    "\t\tout += n;\n"
    "\t\toffset += n;\n"
    "\t\tcount -= n;\n"
    "\t}\n"
    "}\n"
    "\n"
    "/* A text in flash (a table's names and types) by its address, copied into\n"
    "   to and cut to fit room bytes with its zero; the text's length. */\n"
    "static inline size_t marovex_avr_text(char *to, size_t room, uint_farptr_t text)\n"
    "{\n"
    "\tsize_t length = 0;\n"
    "\tchar c;\n"
    "\twhile ((c = (char)MAROVEX_AVR_READ_BYTE(text + length)) != 0) {\n"
    "\t\tif (length + 1 < room)\n"
    "\t\t\tto[length] = c;\n"
    "\t\t++length;\n"
    "\t}\n"
    "\tif (room > 0)\n"
    "\t\tto[length < room ? length : room - 1] = 0;\n"
    "\treturn length;\n"
    "}\n"
    "#endif\n"
    "\n";

std::string pieceName(int piece)
{
    return "piece" + std::to_string(piece);
}

// How a function of pieces finds the address of the byte at offset: a
// switch on the piece, the last taking whatever lies beyond (the file's
// zero byte may start a piece of its own).
std::string pieceLookup(int pieces)
{
    // A single piece needs no switch; the offset is added as it is, the closing zero byte
    // included.
    if (pieces == 1)
        return "\treturn pgm_get_far_address(piece0) + offset;\n";
    std::string text = "\tswitch (offset >> " + std::to_string(kPieceShift) + ") {\n";
    // Stops before the last piece, which the default below takes.
    for (int piece = 0; piece + 1 < pieces; ++piece) {
        text += "\tcase " + std::to_string(piece) + ":\n\t\treturn pgm_get_far_address(" + pieceName(piece)
            + ") + (offset & " + kPieceMask + ");\n";
    }
    // Subtracts the last piece's start and does not mask. A file of 32768 bytes has two pieces and
    // its zero byte at offset 32768: 32768 - 16384 = 16384 is right behind the last byte of
    // piece1, where the mask would give 0, the piece's first byte.
    text += "\tdefault:\n\t\treturn pgm_get_far_address(" + pieceName(pieces - 1) + ") + (offset - "
        + std::to_string(std::int64_t(pieces - 1) * kPieceSize) + "UL);\n\t}\n";
    return text;
}

// The table's own bytes (entries, then their texts), laid out so that no
// text straddles two pieces: a text is read through its address.
class TableBytes
{
public:
    // Room for all rows is set aside first, filled with zeros, so texts can be added while rows
    // are still being filled in. With three rows the first text lands at offset 96.
    explicit TableBytes(size_t rows)
        : m_bytes(size_t(rows * kRowSize), '\0')
    {
    }

    // Gives the offset of a text, adding it if it is new. Equal texts are stored once, so a media
    // type shared by many files takes its space only once.
    std::uint32_t text(const std::string &value)
    {
        const auto found = m_texts.find(value);
        if (found != m_texts.end())
            return found->second;
        // Counts the closing zero too, since that byte is read through the same address as the
        // text.
        const std::int64_t length = std::int64_t(value.size()) + 1;
        const std::int64_t at = std::int64_t(m_bytes.size());
        // Fills up the current piece with zeros when the text would cross its end. Ten bytes at
        // 16380 would end at 16389, in piece 1, so the text starts at 16384 instead.
        if (length <= kPieceSize && at / kPieceSize != (at + length - 1) / kPieceSize)
            m_bytes.resize(size_t((at / kPieceSize + 1) * kPieceSize), '\0');
        // Taken after the padding, which may have moved the end.
        const auto offset = std::uint32_t(m_bytes.size());
        m_bytes += value;
        m_bytes += '\0';
        m_texts.emplace(value, offset);
        return offset;
    }

    // Writes the words lowest byte first, the order in which AVR reads them back. It fills space
    // that the constructor set aside, so row must be below the count given there. The value 0x160
    // in the first word of row 1 becomes 60 01 00 00 at bytes 32 to 35.
    void setRow(size_t row, const std::uint32_t (&words)[8])
    {
        for (size_t word = 0; word < 8; ++word) {
            for (size_t byte = 0; byte < 4; ++byte)
                m_bytes[row * kRowSize + word * 4 + byte] = char((words[word] >> (8 * byte)) & 0xFF);
        }
    }

    const std::string &bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    std::map<std::string, std::uint32_t> m_texts;
};

// Bytes as array literals, twenty to a line.
std::string literals(const std::string &bytes)
{
    std::string text;
    text.reserve(bytes.size() * 5 + bytes.size() / 10 + 8);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A plain char may be signed; without the cast a byte from 0x80 up could give a negative
        // index into the digits.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text += i % 20 == 0 ? "\n\t\t0x" : "0x";
        text += kUpperHexDigits[byte >> 4];
        text += kUpperHexDigits[byte & 0xF];
        text += ',';
    }
    return text;
}

} // namespace

AvrFormat::AvrFormat(std::unique_ptr<SourceFormat> pieces, bool cppOutput, bool stringPieces)
    : m_pieces(std::move(pieces))
    , m_cppOutput(cppOutput)
    , m_stringPieces(stringPieces)
{
    // Every generated header needs the readers, with or without a table.
    setHeaderTop(kReaders);
}

bool AvrFormat::takes(OutputFormat format, const FormatUse &use, Error *error)
{
    if (format != OutputFormat::Array && format != OutputFormat::String) {
        *error = Error::usage(EngineText::tr("--target avr writes arrays in program memory: choose --format array or "
                                             "string"));
        return false;
    }
    // Every piece is marked PROGMEM, which already chooses the section, so a placement of the
    // user's would contradict it.
    if (use.placement.isSet()) {
        *error = Error::usage(EngineText::tr("--target avr places the files in program memory itself: leave out "
                                             "--align and --section"));
        return false;
    }
    return true;
}

ArrayPlacement AvrFormat::placed() const
{
    // The section in which avr-gcc's PROGMEM puts its data; the 0 stands for no alignment asked
    // for.
    return {0, ".progmem.data"};
}

std::string AvrFormat::prologue(bool hasArrays) const
{
    // A table's source brings its own includes through kReaders, so nothing is missing without
    // arrays.
    if (!hasArrays)
        return {};
    std::string text = "#include <stdint.h>\n#include <avr/pgmspace.h>\n\n#define MAROVEX_PLACE PROGMEM\n\n";
    if (m_stringPieces)
        text = "#if defined(__GNUC__)\n#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n#endif\n" + text;
    return text;
}

// Being static within the file's function, a piece is visible only there, so every file can start
// again at piece0. The size is passed as -1, as it is not known yet how many bytes the piece will
// get.
std::string AvrFormat::openPiece()
{
    std::string text;
    m_pieces->open(pieceName(m_piece), std::string(), -1, &text);
    return "\tstatic " + text;
}

// Passes the length of this piece, not of the file, so m_inPiece must still hold its count when
// this is called.
std::string AvrFormat::closePiece()
{
    std::string text;
    m_pieces->close(m_inPiece, &text);
    return text;
}

// Leaves the function's body open; close writes the lookup and the final brace. In C++ output the
// function gets C linkage, so that its name is the same for C callers.
bool AvrFormat::open(const std::string &identifier, const std::string &, std::int64_t, std::string *text)
{
    m_piece = 0;
    m_inPiece = 0;
    *text = std::string(m_cppOutput ? "extern \"C\" " : "") + "uint_farptr_t " + identifier
        + "(uint32_t offset)\n{\n" + openPiece();
    return true;
}

// A full piece on entry makes even one byte cross a boundary, and 16385 bytes cross two; count /
// kPieceSize + 2 covers that with one to spare.
std::int64_t AvrFormat::formattedCapacity(std::int64_t count) const
{
    // A piece's end and the next one's start, at most once per piece.
    return m_pieces->formattedCapacity(count) + (count / kPieceSize + 2) * 160;
}

char *AvrFormat::format(const unsigned char *bytes, std::int64_t count, char *out)
{
    while (count > 0) {
        // A new piece is begun only when there are more bytes for it. A file of exactly 16384
        // bytes thus stays in piece0, with its zero byte behind them at offset 16384.
        if (m_inPiece == kPieceSize) {
            // The comma raises m_piece before openPiece takes the new name from it. m_inPiece is
            // reset only afterwards, as closePiece still reads it.
            const std::string between = closePiece() + (++m_piece, openPiece());
            out = std::copy(between.begin(), between.end(), out);
            m_inPiece = 0;
        }
        const std::int64_t fit = std::min(count, kPieceSize - m_inPiece);
        out = m_pieces->format(bytes, fit, out);
        // A failure of the wrapped format is handed on as null, before the counters move.
        if (!out)
            return nullptr;
        bytes += fit;
        count -= fit;
        m_inPiece += fit;
    }
    return out;
}

// m_piece is an index, so the count is one more. It is at least 1 even for an empty file, since
// open has already begun piece0, which then holds just the zero byte.
bool AvrFormat::close(std::int64_t, std::string *text)
{
    *text = closePiece() + pieceLookup(m_piece + 1) + "}\n\n";
    return true;
}

// Declares a function where other arrays would be declared, and gives the length as a macro: 70
// bytes under _logo_png become #define _logo_png_length 70.
std::string AvrFormat::headerBlock(const std::string &name, const std::string &identifier, std::int64_t length) const
{
    return "// " + name + " - in program memory: read it with marovex_avr_byte(" + identifier
        + ", offset) or marovex_avr_copy()\nuint_farptr_t " + identifier + "(uint32_t offset);\n#define "
        + identifier + "_length " + std::to_string(length) + "\n\n";
}

std::string AvrFormat::tableHeaderTop() const
{
    // What the table's declarations need, the integer types and marovex_avr_file, is already in
    // the header top set by the constructor.
    return {};
}

// Used for the header and again by tableSource, so that the struct and prototypes in both are the
// same text. The texts are given as flash addresses, 0 for a missing encoding, and cannot be read
// as ordinary pointers.
std::string AvrFormat::tableDeclarations(const std::string &table, size_t count) const
{
    std::string text =
        "/* The table, in flash, sorted by name byte-wise (strcmp): @T@_entry() copies\n"
        "   the entry at index (0 to @T@_count - 1) out of it, @T@_find() the entry of\n"
        "   a name; each gives 1, or 0 when there is none. A file's bytes:\n"
        "   marovex_avr_byte(file.data, offset); its name and other texts:\n"
        "   marovex_avr_text(). */\n"
        "struct @T@_file {\n"
        "\tuint_farptr_t name;      /* as the table sorts and finds it */\n"
        "\tmarovex_avr_file data;   /* the bytes as stored, then a zero byte */\n"
        "\tuint32_t size;           /* how many bytes are stored */\n"
        "\tuint32_t original_size;  /* the file's own size */\n"
        "\tuint_farptr_t encoding;  /* \"gzip\" when stored compressed, else 0 */\n"
        "\tuint_farptr_t mime_type; /* the media type to send it as */\n"
        "\tuint_farptr_t etag;      /* a strong HTTP ETag of the file's own bytes, quoted */\n"
        "};\n"
        "#define @T@_count @COUNT@\n"
        "int @T@_entry(size_t index, struct @T@_file *file);\n"
        "int @T@_find(const char *name, struct @T@_file *file); /* name in RAM */\n\n";
    replaceAll(text, "@T@", table);
    replaceAll(text, "@COUNT@", std::to_string(count));
    return text;
}

// The functions that read the table are written by tableSource, next to the data they need.
std::string AvrFormat::tableAccessors(const std::string &, size_t) const
{
    return {};
}

// Generates _entry, which holds the table's data and copies out one row, and _find, a binary
// search that calls it. _find uses the caller's struct as its working space, so after a miss the
// struct may hold some other entry. With no entries its loop does not run and it gives 0.
std::string AvrFormat::tableSource(const std::string &table, const std::vector<TableEntry> &entries) const
{
    // _find compares unsigned bytes and halves the range each time, so it depends on this order.
    // The pointers lead into entries, which must outlive them.
    const std::vector<const TableEntry *> sorted = tableOrder(entries);

    TableBytes bytes(sorted.size());
    std::string data;
    for (size_t row = 0; row < sorted.size(); ++row) {
        const TableEntry &entry = *sorted[row];
        // Braces evaluate from left to right, so a row's new texts are laid out as name, encoding,
        // media type and ETag.
        const std::uint32_t words[8] = {bytes.text(entry.name),
                                        std::uint32_t(entry.size),
                                        std::uint32_t(entry.originalSize),
                                        entry.encoding.empty() ? kNoText : bytes.text(entry.encoding),
                                        bytes.text(entry.mediaType),
                                        bytes.text(entry.etag),
                                        0,
                                        0};
        bytes.setRow(row, words);
        // The functions are listed in the order of the rows, as _entry uses one index for both.
        data += (row % 8 == 0 ? "\n\t\t" : " ") + entry.identifier + ',';
    }

    std::string body;
    // Standard C has no arrays without elements, so an empty table gets a body without any; the
    // casts to void keep the unused parameters from causing warnings.
    if (sorted.empty()) {
        body = "\t(void)index;\n\t(void)file;\n\treturn 0;\n";
    } else {
        const std::string &all = bytes.bytes();
        // Rounded up: 40000 bytes give (40000 + 16383) / 16384 = 3 pieces, the last one shorter.
        const int pieces = int((std::int64_t(all.size()) + kPieceSize - 1) / kPieceSize);
        for (int piece = 0; piece < pieces; ++piece) {
            body += "\tstatic PROGMEM const unsigned char " + pieceName(piece) + "[] = {"
                + literals(all.substr(size_t(piece * kPieceSize), size_t(kPieceSize))) + "\n\t};\n";
        }
        body += "\tstatic PROGMEM const marovex_avr_file data[] = {" + data + "\n\t};\n"
            "\tuint_farptr_t pieces[" + std::to_string(pieces) + "];\n"
            "\tuint32_t field[6];\n"
            "\tuint_farptr_t row;\n"
            "\tint i;\n"
            "\tif (index >= " + std::to_string(sorted.size()) + ")\n"
            "\t\treturn 0;\n";
        // The addresses are fetched at run time, because pgm_get_far_address is inline assembly
        // and cannot stand in a static initializer.
        for (int piece = 0; piece < pieces; ++piece) {
            body += "\tpieces[" + std::to_string(piece) + "] = pgm_get_far_address(" + pieceName(piece) + ");\n";
        }
        // A piece holds 512 rows of 32 bytes, so index 600 is in piece 1 (600 >> 9) at row 88,
        // byte 2816. Six of the eight words are read, the last two being unused. A text's offset
        // is split in the same way, by >> 14 and & 0x3FFF. The function pointers are two bytes
        // each, hence 2 * index.
        body += "\trow = pieces[index >> 9] + (uint_farptr_t)(index & 0x1FF) * 32;\n"
            "\tfor (i = 0; i < 6; ++i)\n"
            "\t\tfield[i] = MAROVEX_AVR_READ_DWORD(row + 4 * i);\n"
            "\tfile->name = pieces[field[0] >> 14] + (field[0] & 0x3FFF);\n"
            "\tfile->data = (marovex_avr_file)(uintptr_t)MAROVEX_AVR_READ_WORD(pgm_get_far_address(data) + 2 * index);\n"
            "\tfile->size = field[1];\n"
            "\tfile->original_size = field[2];\n"
            "\tfile->encoding = field[3] == 0xFFFFFFFFUL ? 0 : pieces[field[3] >> 14] + (field[3] & 0x3FFF);\n"
            "\tfile->mime_type = pieces[field[4] >> 14] + (field[4] & 0x3FFF);\n"
            "\tfile->etag = pieces[field[5] >> 14] + (field[5] & 0x3FFF);\n"
            "\treturn 1;\n";
    }

    // The source does not include its header: it declares what the table
    // needs itself, as the header does.
    std::string text = kReaders + std::string(m_cppOutput ? "extern \"C\" {\n\n" : "")
        + tableDeclarations(table, sorted.size())
        + "int @T@_entry(size_t index, struct @T@_file *file)\n"
          "{\n"
          "@BODY@"
          "}\n"
          "\n"
          "int @T@_find(const char *name, struct @T@_file *file)\n"
          "{\n"
          "\tsize_t low = 0;\n"
          "\tsize_t high = @COUNT@;\n"
          "\tif (name == NULL)\n"
          "\t\treturn 0;\n"
          "\twhile (low < high) {\n"
          "\t\tconst size_t middle = low + (high - low) / 2;\n"
          "\t\tconst unsigned char *a = (const unsigned char *)name;\n"
          "\t\tuint_farptr_t b;\n"
          "\t\tint order;\n"
          "\t\t@T@_entry(middle, file);\n"
          "\t\tb = file->name;\n"
          "\t\twhile (*a != 0 && *a == MAROVEX_AVR_READ_BYTE(b)) {\n"
          "\t\t\t++a;\n"
          "\t\t\t++b;\n"
          "\t\t}\n"
          "\t\torder = (int)*a - (int)MAROVEX_AVR_READ_BYTE(b);\n"
          "\t\tif (order == 0)\n"
          "\t\t\treturn 1;\n"
          "\t\tif (order < 0)\n"
          "\t\t\thigh = middle;\n"
          "\t\telse\n"
          "\t\t\tlow = middle + 1;\n"
          "\t}\n"
          "\treturn 0;\n"
          "}\n"
        + (m_cppOutput ? "\n}\n" : "");
    // tableDeclarations has already filled in its own part, so this and the next line reach only
    // the two functions added here.
    replaceAll(text, "@T@", table);
    replaceAll(text, "@COUNT@", std::to_string(sorted.size()));
    // Last: the identifiers are the users'.
    replaceAll(text, "@BODY@", body);
    return text;
}

} // namespace marovex

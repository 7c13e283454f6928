#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marovex {

// The optional lookup table: one entry per embedded file, sorted by name,
// and a function that finds a file by its name, as constant data and plain
// C that needs nothing but <stddef.h>. From C++17 on, the header adds
// accessors: a file's bytes as std::string_view (std::span from C++20),
// "<table>_file::all()" for range-for, and "<table>_find(std::string_view)".

// Whether name can name a table: a C identifier (ASCII letters, digits and
// "_", not starting with a digit) that is no keyword of C or C++, none of
// the names <stddef.h> declares or compilers predefine (linux, unix), no C
// library function that GCC or Clang know as a built-in (index, strlen, log:
// BuiltinNames.inc), and not reserved to the implementation ("__" anywhere,
// "_" and a capital first).
bool validTableName(const std::string &name);

// Whether a valid table name leaves room for every other table's names: it
// neither ends in "_file" nor holds "_file_". With that, no two tables with
// different names can define the same name (see tableArrayIdentifier()).
bool tableNameLeavesRoom(const std::string &name);

// The array of a file found under a folder, in a table: the table's name,
// "_file", then its arrayIdentifier() ("_" and the mapped name), so that two
// tables holding equal names ("index.html") link into one program. "web" and
// "css/site.css" give "web_file_css_site_css", which none of the table's own
// names can be. It never holds "__", which C++ reserves: a run of "_" is
// one ("a  b.txt" and ".htaccess" give "web_file_a_b_txt", "web_file_htaccess").
std::string tableArrayIdentifier(const std::string &table, const std::string &identifier);

// The names a table defines in the generated code besides the arrays': the
// table itself, "<table>_file", "<table>_count" and "<table>_find".
std::vector<std::string> tableIdentifiers(const std::string &table);

struct TableEntry
{
    std::string name;       // the file's name as the header's comment gives it
    std::string identifier; // its array
    std::int64_t size = 0;  // its length macro's value: the bytes as stored
    std::int64_t originalSize = 0;
    std::string encoding;   // "gzip", or empty when stored as it is
    std::string mediaType;  // mediaType()
    std::string etag;       // with its quotes: "\"0123456789abcdef\""
};

// The entries in the table's order: by name, byte-wise, as strcmp
// compares them. Every part generated for a table (its rows, the AVR's
// flash rows, the HTTP responder's) follows it.
std::vector<const TableEntry *> tableOrder(const std::vector<TableEntry> &entries);

// A strong HTTP entity tag for a file of this digest (ContentDigest), with
// its double quotes.
std::string entityTag(std::uint64_t digest);

// What the header starts with: <stddef.h>, and for C++17 on what the
// accessors use.
std::string tableIncludes();

// What the header declares, inside its extern "C" block after the arrays.
std::string tableDeclarations(const std::string &table, size_t count);

// The C++ accessors, after the header's extern "C" block.
std::string tableAccessors(const std::string &table, size_t count);

// The table and its lookup function, at the end of the source. The entries
// may come in any order. declareArrays: the arrays are not defined in C
// above the table (incbin) and need declaring.
std::string tableDefinition(const std::string &table, const std::vector<TableEntry> &entries, bool declareArrays);

} // namespace marovex

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marovex {

// One array of a run, as the map reports it.
struct MapEntry
{
    std::string name;       // the file's name, as the header's comment gives it
    std::string identifier; // its array
    std::int64_t stored = 0; // the array's length: the bytes as stored
    std::int64_t original = 0;
    std::string encoding; // "gzip", or empty when stored as it is
    std::string section;  // empty: the toolchain's own for read-only data
    int align = 0;        // 0: the compiler's
};

// Where every byte of a run went: each array, in the output's order, then
// the totals per section (in the order they first appear) and in all.
// output is the path the arrays were written to, as given.
//
// mapText() is a table to read, one line per array, columns aligned,
// names shown as shownText() does; mapJson() the same as one JSON object:
// {"output", "files": [{"name", "array", "stored", "original", "encoding",
// "section", "align"}], "sections": [{"section", "files", "stored",
// "original"}], "total": {"files", "stored", "original"}}, with null for a
// default section or alignment and for no encoding.
std::string mapText(const std::string &output, const std::vector<MapEntry> &entries);
std::string mapJson(const std::string &output, const std::vector<MapEntry> &entries);

} // namespace marovex

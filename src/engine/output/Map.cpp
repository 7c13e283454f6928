/*
 * Adds up stored and original sizes per section and overall, then writes the entries and those
 * sums as an aligned table or as JSON. Both forms take their sums from totals(), so their figures
 * agree. The table is built as rows of finished strings, which columns() measures and pads, while
 * the JSON is joined piece by piece. An empty section or a zero alignment becomes "(default)" in
 * the table and null in the JSON.
 */
#include "output/Map.h"

#include "Paths.h"
#include "text/Text.h"
#include "text/Utf8.h"

#include <algorithm>

namespace marovex {

namespace {

struct SectionTotal
{
    std::string section;
    std::int64_t files = 0;
    std::int64_t stored = 0;
    std::int64_t original = 0;
};

// In the order each section first appears, then the total of all.
std::vector<SectionTotal> totals(const std::vector<MapEntry> &entries, SectionTotal *all)
{
    // A vector searched from the front, not a map, keeps the order of first appearance.
    std::vector<SectionTotal> sections;
    for (const MapEntry &entry : entries) {
        auto found = std::find_if(sections.begin(), sections.end(),
                                  [&](const SectionTotal &total) { return total.section == entry.section; });
        if (found == sections.end())
            found = sections.insert(sections.end(), SectionTotal{entry.section});
        // The pointer to the section is taken after any insertion, which may have moved the
        // elements. Sums are added to *all without clearing it, so the caller passes a fresh one.
        // Stored sizes 10 in ".a", 20 in ".b" and 5 in ".a" give 15, 20 and 35 in all.
        for (SectionTotal *total : {&*found, all}) {
            ++total->files;
            total->stored += entry.stored;
            total->original += entry.original;
        }
    }
    return sections;
}

std::string sectionText(const std::string &section)
{
    return section.empty() ? "(default)" : shownText(section);
}

std::string alignText(int align)
{
    return align == 0 ? "(default)" : std::to_string(align);
}

// Columns of a fixed-width terminal: East Asian wide characters (CJK, Hangul,
// full-width forms, emoji) take two, others one.
size_t utf8Width(const std::string &text)
{
    size_t width = 0;
    forEachCodePoint(text, [&width](char32_t c, bool, size_t, size_t) {
        // U+303F is left out of the wide range around it because it takes one column. One ASCII
        // letter followed by one CJK ideograph measures 3.
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F)
            || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
            || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
            || (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
    });
    return width;
}

// Rows of cells as columns: text left, numbers right, two spaces between.
std::string columns(const std::vector<std::vector<std::string>> &rows, const std::vector<bool> &numeric)
{
    // Rows may be shorter than numeric but not longer, since both vectors are indexed by the
    // cell's position.
    std::vector<size_t> widths(numeric.size(), 0);
    for (const auto &row : rows) {
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], utf8Width(row[i]));
    }
    std::string text;
    for (const auto &row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            // The width is the largest in this column over the same rows, so the unsigned
            // subtraction cannot wrap. In a column 3 wide, "7" gets two spaces, before it when
            // numeric and after it otherwise.
            const std::string padding(widths[i] - utf8Width(row[i]), ' ');
            line += (i == 0 ? "" : "  ") + (numeric[i] ? padding + row[i] : row[i] + padding);
        }
        // Padding after a last text column would leave trailing spaces. For a line of spaces alone
        // the search gives npos, and npos + 1 is 0, so the whole line goes.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + '\n';
    }
    return text;
}

std::string jsonString(const std::string &text)
{
    std::string quoted = "\"";
    // Only quotes and backslashes are escaped here, including backslashes in shownText()'s own
    // result. Control characters, which JSON forbids in a string, must already be gone from that
    // result.
    for (const char c : shownText(text)) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// For fields where empty means none; the name, array and output path go through jsonString() and
// stay strings even when empty.
std::string jsonOptional(const std::string &text)
{
    return text.empty() ? "null" : jsonString(text);
}

} // namespace

std::string mapText(const std::string &output, const std::vector<MapEntry> &entries)
{
    SectionTotal all;
    const std::vector<SectionTotal> sections = totals(entries, &all);
    std::string text = "Where the bytes of " + shownText(output) + " went: " + std::to_string(all.files)
        + (all.files == 1 ? " file, " : " files, ") + std::to_string(all.stored) + " bytes as stored ("
        + std::to_string(all.original) + " original); each array holds one zero byte more.\n\n";

    // The heading is an ordinary row, so it counts towards the column widths. Its order has to
    // match both the cells pushed below and the numeric flags given to columns().
    std::vector<std::vector<std::string>> rows = {
        {"file", "array", "stored", "original", "encoding", "section", "align"}};
    for (const MapEntry &entry : entries) {
        rows.push_back({shownText(entry.name), entry.identifier, std::to_string(entry.stored),
                        std::to_string(entry.original), entry.encoding.empty() ? "-" : entry.encoding,
                        sectionText(entry.section), alignText(entry.align)});
    }
    text += columns(rows, {false, false, true, true, false, false, true}) + '\n';

    rows = {{"section", "files", "stored", "original"}};
    for (const SectionTotal &section : sections) {
        rows.push_back({sectionText(section.section), std::to_string(section.files), std::to_string(section.stored),
                        std::to_string(section.original)});
    }
    rows.push_back({"all", std::to_string(all.files), std::to_string(all.stored), std::to_string(all.original)});
    return text + columns(rows, {false, true, true, true});
}

std::string mapJson(const std::string &output, const std::vector<MapEntry> &entries)
{
    SectionTotal all;
    const std::vector<SectionTotal> sections = totals(entries, &all);
    std::string json = "{\n  \"output\": " + jsonString(output) + ",\n  \"files\": [";
    for (size_t i = 0; i < entries.size(); ++i) {
        const MapEntry &entry = entries[i];
        // The separator goes before each entry but the first, so no comma trails the last one. It
        // is made a std::string because two C strings cannot be joined with +.
        json += std::string(i == 0 ? "\n" : ",\n") + "    {\"name\": " + jsonString(entry.name)
            + ", \"array\": " + jsonString(entry.identifier) + ", \"stored\": " + std::to_string(entry.stored)
            + ", \"original\": " + std::to_string(entry.original) + ", \"encoding\": " + jsonOptional(entry.encoding)
            + ", \"section\": " + jsonOptional(entry.section)
            + ", \"align\": " + (entry.align == 0 ? std::string("null") : std::to_string(entry.align)) + "}";
    }
    // With no entries the bracket closes at once, giving "files": [] on one line.
    json += std::string(entries.empty() ? "" : "\n  ") + "],\n  \"sections\": [";
    for (size_t i = 0; i < sections.size(); ++i) {
        const SectionTotal &section = sections[i];
        json += std::string(i == 0 ? "\n" : ",\n") + "    {\"section\": " + jsonOptional(section.section)
            + ", \"files\": " + std::to_string(section.files) + ", \"stored\": " + std::to_string(section.stored)
            + ", \"original\": " + std::to_string(section.original) + "}";
    }
    // Sections are empty exactly when entries are, so both arrays collapse together and the total
    // is all zeros.
    return json + std::string(sections.empty() ? "" : "\n  ") + "],\n  \"total\": {\"files\": "
        + std::to_string(all.files) + ", \"stored\": " + std::to_string(all.stored)
        + ", \"original\": " + std::to_string(all.original) + "}\n}\n";
}

} // namespace marovex

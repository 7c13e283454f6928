#include "Naming.h"

#include "names/Normalization.h"
#include "text/Text.h"
#include "text/Utf8.h"

#include <algorithm>
#include <iterator>

namespace marovex {

namespace {

struct CodePointRange
{
    unsigned first;
    unsigned last;
};

// Only what C++ and C11 both take: a character that one of them refuses
// would make the generated code fail to compile there.
constexpr CodePointRange kIdentifierRanges[] = {
#include "names/IdentifierRanges.inc"
};

bool isExtendedIdentifierCharacter(char32_t c)
{
    const auto end = std::end(kIdentifierRanges);
    const auto range = std::upper_bound(std::begin(kIdentifierRanges), end, unsigned(c),
                                        [](unsigned point, const CodePointRange &r) { return point < r.first; });
    return range != std::begin(kIdentifierRanges) && c <= std::prev(range)->last;
}

void appendIdentifierCharacters(std::string &identifier, std::u32string &run)
{
    // GCC warns about identifiers that are not in normal form C, which is
    // how file names decomposed by the file system (macOS) would arrive.
    for (const char32_t point : normalizedC(std::move(run))) {
        if (point < 0x80)
            identifier += isAsciiIdentifierCharacter(char(point)) ? char(point) : '_';
        else if (isExtendedIdentifierCharacter(point))
            appendUtf8(identifier, point);
        else
            identifier += '_';
    }
    run.clear();
}

} // namespace

std::string headerPath(const std::string &outputPath)
{
    const size_t slash = outputPath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = outputPath.rfind('.');
    const size_t stemEnd = dot == std::string::npos || dot < nameStart ? outputPath.size() : dot;
    return outputPath.substr(0, stemEnd) + ".h";
}

std::string displayName(const std::string &inputPath)
{
    const size_t slash = inputPath.rfind('/');
    return slash == std::string::npos ? inputPath : inputPath.substr(slash + 1);
}

std::string arrayIdentifier(const std::string &displayName)
{
    std::string identifier = "_";
    identifier.reserve(displayName.size() + 1);
    // Normalised in runs of valid UTF-8: a stray byte is no character and
    // composes with nothing.
    std::u32string run;
    forEachCodePoint(displayName, [&](char32_t point, bool valid, size_t, size_t) {
        if (valid) {
            run.push_back(point);
            return;
        }
        appendIdentifierCharacters(identifier, run);
        identifier += '_';
        identifier += hexEscape(unsigned(point)).substr(1);
    });
    appendIdentifierCharacters(identifier, run);
    return identifier;
}

std::string lengthMacro(const std::string &identifier)
{
    return identifier + "_length";
}

std::string lowerCaseExtension(const std::string &path)
{
    const std::string fileName = displayName(path);
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    return asciiLowerCase(fileName.substr(dot + 1));
}

bool isCppOutput(const std::string &outputPath)
{
    const std::string fileName = displayName(outputPath);
    if (fileName.size() >= 2 && fileName.compare(fileName.size() - 2, 2, ".C") == 0)
        return true;
    const std::string extension = lowerCaseExtension(fileName);
    return extension == "cc" || extension == "cp" || extension == "cpp" || extension == "cxx" || extension == "c++";
}

} // namespace marovex

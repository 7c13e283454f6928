#include "names/FilePaths.h"

#include "system/FileSystem.h"
#include "text/Text.h"
#include "text/Utf8.h"

namespace marovex {

std::string shownText(const std::string &text)
{
    std::string shown;
    shown.reserve(text.size());
    forEachCodePoint(text, [&](char32_t point, bool valid, size_t offset, size_t length) {
        if (!valid || isControl(point))
            shown += hexEscape(unsigned(point));
        else
            shown.append(text, offset, length);
    });
    return shown;
}

std::string quotedPath(const std::string &path)
{
    // Under a locale whose text is not UTF-8, the path's bytes are in its
    // encoding, as the user typed them.
    return '"' + shownText(fromLocaleText(toNativeSeparators(path))) + '"';
}

std::string fileIdentity(const std::string &path, std::string *canonicalPathOut)
{
    const std::string canonical = canonicalPath(path);
    if (canonicalPathOut)
        *canonicalPathOut = canonical;
    std::string identity = canonical.empty() ? absolutePath(path) : canonical;
    if (namesIgnoreCase()) {
        identity = asciiLowerCase(std::move(identity));
    }
    return identity;
}

} // namespace marovex

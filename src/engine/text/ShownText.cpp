#include "Paths.h"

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

} // namespace marovex

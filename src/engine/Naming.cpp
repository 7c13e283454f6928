#include "Naming.h"

#include "Normalization.h"

#include <algorithm>
#include <iterator>

namespace {

bool isAsciiIdentifierCharacter(uint c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct CodePointRange
{
    uint first;
    uint last;
};

// Only what C++ and C11 both take: a character that one of them refuses
// would make the generated code fail to compile there.
constexpr CodePointRange kIdentifierRanges[] = {
#include "IdentifierRanges.inc"
};

bool isExtendedIdentifierCharacter(uint c)
{
    const auto end = std::end(kIdentifierRanges);
    const auto range = std::upper_bound(std::begin(kIdentifierRanges), end, c,
                                        [](uint point, const CodePointRange &r) { return point < r.first; });
    return range != std::begin(kIdentifierRanges) && c <= std::prev(range)->last;
}

} // namespace

QString headerPath(const QString &outputPath)
{
    const int slash = outputPath.lastIndexOf(QLatin1Char('/'));
    const QString directory = outputPath.left(slash + 1);
    const QString fileName = outputPath.mid(slash + 1);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? fileName : fileName.left(dot);
    return directory + stem + QLatin1String(".h");
}

QString displayName(const QString &inputPath)
{
    return inputPath.mid(inputPath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString arrayIdentifier(const QString &displayName)
{
    // UTF-16 to code points by hand: a lone surrogate stays itself (and
    // becomes "_" below) instead of turning into U+FFFD.
    std::u32string points;
    points.reserve(size_t(displayName.size()));
    for (int i = 0; i < displayName.size(); ++i) {
        const QChar c = displayName.at(i);
        if (c.isHighSurrogate() && i + 1 < displayName.size() && displayName.at(i + 1).isLowSurrogate()) {
            points.push_back(QChar::surrogateToUcs4(c, displayName.at(i + 1)));
            ++i;
        } else {
            points.push_back(c.unicode());
        }
    }
    // GCC warns about identifiers that are not in normal form C, which is
    // how file names decomposed by the file system (macOS) would arrive.
    const std::u32string name = normalizedC(std::move(points));
    QString identifier;
    identifier.reserve(int(name.size()) + 1);
    identifier += QLatin1Char('_');
    for (const char32_t point : name) {
        if (point < 0x80)
            identifier += isAsciiIdentifierCharacter(point) ? QChar(ushort(point)) : QLatin1Char('_');
        else if (isExtendedIdentifierCharacter(point))
            identifier += QString::fromUcs4(&point, 1);
        else
            identifier += QLatin1Char('_');
    }
    return identifier;
}

QString lengthMacro(const QString &identifier)
{
    return identifier + QLatin1String("_length");
}

bool isCppOutput(const QString &outputPath)
{
    const QString fileName = displayName(outputPath);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = fileName.mid(dot + 1);
    if (extension == QLatin1String("C"))
        return true;
    const QString lower = extension.toLower();
    return lower == QLatin1String("cc") || lower == QLatin1String("cp")
        || lower == QLatin1String("cpp") || lower == QLatin1String("cxx")
        || lower == QLatin1String("c++");
}

#include "names/Normalization.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <iterator>
#include <vector>

namespace marovex {

namespace {

struct CombiningClassRange
{
    char32_t first;
    char32_t last;
    std::uint8_t combiningClass;
};

struct Decomposition
{
    char32_t composite;
    char32_t first;
    char32_t second; // 0 for a decomposition into one character
};

struct Composition
{
    char32_t first;
    char32_t second;
    char32_t composite;
};

#include "names/Normalization.inc"

// Hangul syllables decompose and compose by arithmetic (Unicode 3.12).
constexpr char32_t kSyllableBase = 0xAC00;
constexpr char32_t kLeadingBase = 0x1100;
constexpr char32_t kVowelBase = 0x1161;
constexpr char32_t kTrailingBase = 0x11A7;
constexpr char32_t kLeadingCount = 19;
constexpr char32_t kVowelCount = 21;
constexpr char32_t kTrailingCount = 28;
constexpr char32_t kSyllableCount = kLeadingCount * kVowelCount * kTrailingCount;

int combiningClass(char32_t c)
{
    const auto range = std::upper_bound(std::begin(kCombiningClasses), std::end(kCombiningClasses), c,
                                        [](char32_t value, const CombiningClassRange &r) { return value < r.first; });
    if (range == std::begin(kCombiningClasses))
        return 0;
    const CombiningClassRange &found = *std::prev(range);
    return c <= found.last ? found.combiningClass : 0;
}

void decompose(char32_t c, std::u32string *out)
{
    if (c >= kSyllableBase && c < kSyllableBase + kSyllableCount) {
        const char32_t index = c - kSyllableBase;
        out->push_back(kLeadingBase + index / (kVowelCount * kTrailingCount));
        out->push_back(kVowelBase + index % (kVowelCount * kTrailingCount) / kTrailingCount);
        if (index % kTrailingCount != 0)
            out->push_back(kTrailingBase + index % kTrailingCount);
        return;
    }
    const auto found = std::lower_bound(std::begin(kDecompositions), std::end(kDecompositions), c,
                                        [](const Decomposition &d, char32_t value) { return d.composite < value; });
    if (found == std::end(kDecompositions) || found->composite != c) {
        out->push_back(c);
        return;
    }
    decompose(found->first, out);
    if (found->second != 0)
        decompose(found->second, out);
}

// The primary composite of the pair, or 0.
char32_t compose(char32_t first, char32_t second)
{
    if (first >= kLeadingBase && first < kLeadingBase + kLeadingCount && second >= kVowelBase
        && second < kVowelBase + kVowelCount)
        return kSyllableBase + ((first - kLeadingBase) * kVowelCount + (second - kVowelBase)) * kTrailingCount;
    if (first >= kSyllableBase && first < kSyllableBase + kSyllableCount && (first - kSyllableBase) % kTrailingCount == 0
        && second > kTrailingBase && second < kTrailingBase + kTrailingCount)
        return first + (second - kTrailingBase);
    const auto found = std::lower_bound(std::begin(kCompositions), std::end(kCompositions), std::make_pair(first, second),
                                        [](const Composition &c, const std::pair<char32_t, char32_t> &pair) {
                                            return std::make_pair(c.first, c.second) < pair;
                                        });
    if (found == std::end(kCompositions) || found->first != first || found->second != second)
        return 0;
    return found->composite;
}

// Whether a character can take part in any step: it has a combining class
// or a decomposition, or it composes with the character before it. A text
// without such characters is in normal form C already, which is nearly
// every name; the first plane is answered from a bitmap.
class Participants
{
public:
    Participants()
    {
        for (const CombiningClassRange &range : kCombiningClasses)
            for (char32_t c = range.first; c <= range.last; ++c)
                mark(c);
        for (const Decomposition &decomposition : kDecompositions)
            mark(decomposition.composite);
        for (const Composition &composition : kCompositions)
            mark(composition.second);
        // Hangul vowels and trailing consonants join the syllable before.
        for (char32_t c = kVowelBase; c < kVowelBase + kVowelCount; ++c)
            mark(c);
        for (char32_t c = kTrailingBase + 1; c < kTrailingBase + kTrailingCount; ++c)
            mark(c);
        std::sort(m_beyondFirstPlane.begin(), m_beyondFirstPlane.end());
    }

    bool contains(char32_t c) const
    {
        if (c < 0x10000)
            return m_firstPlane[c];
        return std::binary_search(m_beyondFirstPlane.begin(), m_beyondFirstPlane.end(), c);
    }

private:
    void mark(char32_t c)
    {
        if (c < 0x10000)
            m_firstPlane[c] = true;
        else
            m_beyondFirstPlane.push_back(c);
    }

    std::bitset<0x10000> m_firstPlane;
    std::vector<char32_t> m_beyondFirstPlane;
};

} // namespace

std::u32string normalizedC(std::u32string text)
{
    static const Participants participants;
    if (std::none_of(text.begin(), text.end(), [](char32_t c) { return participants.contains(c); }))
        return text;

    std::u32string decomposed;
    decomposed.reserve(text.size() * 2);
    for (const char32_t c : text)
        decompose(c, &decomposed);

    // Marks in a row, by combining class; equal classes keep their order.
    for (size_t i = 0; i < decomposed.size();) {
        if (combiningClass(decomposed[i]) == 0) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < decomposed.size() && combiningClass(decomposed[end]) != 0)
            ++end;
        std::stable_sort(decomposed.begin() + std::ptrdiff_t(i), decomposed.begin() + std::ptrdiff_t(end),
                         [](char32_t a, char32_t b) { return combiningClass(a) < combiningClass(b); });
        i = end;
    }

    // Each character joins the last starter unless something between them
    // blocks it: a character of the same or a higher class, or a starter.
    std::u32string composed;
    composed.reserve(decomposed.size());
    size_t starter = std::u32string::npos;
    int lastClass = -1; // of the last character kept after the starter
    for (const char32_t c : decomposed) {
        const int cc = combiningClass(c);
        if (starter != std::u32string::npos && (lastClass == -1 || lastClass < cc)) {
            if (const char32_t composite = compose(composed[starter], c)) {
                composed[starter] = composite;
                continue;
            }
        }
        if (cc == 0) {
            starter = composed.size();
            lastClass = -1;
        } else {
            lastClass = cc;
        }
        composed.push_back(c);
    }
    return composed;
}

} // namespace marovex

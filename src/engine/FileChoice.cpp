#include "FileChoice.h"

#include <algorithm>

namespace marovex {

namespace {

bool matches(const char *glob, const char *globEnd, const char *name, const char *nameEnd);

// What "**/" stands for: the glob matches the name from its start or from
// after any "/".
bool matchesInAnyFolder(const char *glob, const char *globEnd, const char *name, const char *nameEnd)
{
    if (matches(glob, globEnd, name, nameEnd))
        return true;
    for (const char *at = name; at != nameEnd; ++at) {
        if (*at == '/' && matches(glob, globEnd, at + 1, nameEnd))
            return true;
    }
    return false;
}

// Backtracking over the stars; globs are a few characters long, names a few
// folders deep.
bool matches(const char *glob, const char *globEnd, const char *name, const char *nameEnd)
{
    while (glob != globEnd) {
        if (*glob == '*' && glob + 1 != globEnd && glob[1] == '*') {
            const char *rest = glob + 2;
            if (rest != globEnd && *rest == '/')
                return matchesInAnyFolder(rest + 1, globEnd, name, nameEnd);
            for (const char *at = name;; ++at) {
                if (matches(rest, globEnd, at, nameEnd))
                    return true;
                if (at == nameEnd)
                    return false;
            }
        }
        if (*glob == '*') {
            for (const char *at = name;; ++at) {
                if (matches(glob + 1, globEnd, at, nameEnd))
                    return true;
                if (at == nameEnd || *at == '/')
                    return false;
            }
        }
        if (name == nameEnd || (*glob == '?' ? *name == '/' : *glob != *name))
            return false;
        ++glob;
        ++name;
    }
    return name == nameEnd;
}

} // namespace

// Called for every file under a folder with every glob: nothing allocated.
bool globMatches(const std::string &glob, const std::string &name)
{
    const char *globEnd = glob.data() + glob.size();
    const char *nameEnd = name.data() + name.size();
    if (glob.find('/') == std::string::npos)
        return matchesInAnyFolder(glob.data(), globEnd, name.data(), nameEnd);
    return matches(glob.data(), globEnd, name.data(), nameEnd);
}

bool FileChoice::takes(const std::string &name) const
{
    const auto matchesName = [&name](const std::string &glob) { return globMatches(glob, name); };
    return (include.empty() || std::any_of(include.begin(), include.end(), matchesName))
        && std::none_of(exclude.begin(), exclude.end(), matchesName);
}

bool FileChoice::excludesFolder(const std::string &name) const
{
    return std::any_of(exclude.begin(), exclude.end(), [&name](const std::string &glob) {
        if (glob == "**")
            return true;
        const size_t length = glob.size();
        // "x/**" has a "/", so "x" is matched from the top.
        return length > 3 && glob.compare(length - 3, 3, "/**") == 0
            && matches(glob.data(), glob.data() + length - 3, name.data(), name.data() + name.size());
    });
}

} // namespace marovex

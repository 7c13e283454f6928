#include "FileChoice.h"

#include <algorithm>

namespace marovex {

namespace {

// Backtracking over the stars; globs are a few characters long, names a few
// folders deep.
bool matches(const char *glob, const char *globEnd, const char *name, const char *nameEnd)
{
    while (glob != globEnd) {
        if (*glob == '*' && glob + 1 != globEnd && glob[1] == '*') {
            const char *rest = glob + 2;
            if (rest != globEnd && *rest == '/') {
                // No folder, or any run of folders.
                if (matches(rest + 1, globEnd, name, nameEnd))
                    return true;
                for (const char *at = name; at != nameEnd; ++at) {
                    if (*at == '/' && matches(rest + 1, globEnd, at + 1, nameEnd))
                        return true;
                }
                return false;
            }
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

bool matchesWhole(const std::string &glob, const std::string &name)
{
    return matches(glob.data(), glob.data() + glob.size(), name.data(), name.data() + name.size());
}

} // namespace

bool globMatches(const std::string &glob, const std::string &name)
{
    return matchesWhole(glob.find('/') == std::string::npos ? "**/" + glob : glob, name);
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
        return length > 3 && glob.compare(length - 3, 3, "/**") == 0 && matchesWhole(glob.substr(0, length - 3), name);
    });
}

} // namespace marovex

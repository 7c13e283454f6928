/*
 * Holds the path logic that is the same on every system, built on a few primitives each system
 * supplies, such as fileStatus(), rootLength() and absolutePath(). The functions work on the text
 * of paths spelt with "/", except the status queries and those that ask for the current folder or
 * the canonical path.
 */
#include "system/FileSystem.h"

#include "text/Text.h"

#include <algorithm>

namespace marovex {

bool exists(const std::string &path)
{
    return fileStatus(path).type != FileType::Missing;
}

bool isFolder(const std::string &path)
{
    return fileStatus(path).type == FileType::Folder;
}

std::string cleanPath(const std::string &path)
{
    if (path.empty())
        return path;
    const std::string root = path.substr(0, rootLength(path));
    // Above a root there is nothing to climb to; a relative path, or one
    // relative to a drive's current folder ("D:x"), keeps its leading "..".
    const bool rooted = !root.empty() && root.back() == '/';
    std::vector<std::string> parts;
    size_t start = root.size();
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        // A ".." removes the name before it, but not another "..": "a/../../x" gives "../x", while
        // "/../x" gives "/x".
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!rooted)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string cleaned = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            cleaned += '/';
        cleaned += parts[i];
    }
    // Everything folded away, as in "a/..", leaves the current folder, not an empty path.
    if (cleaned.empty())
        return ".";
    return cleaned;
}

std::string folderPart(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const size_t root = rootLength(path);
    // The last "/" may belong to the root, which must stay whole: "C:/x.c" has root length 3 and
    // its slash at 2, so it gives "C:/".
    if (root > 0 && (slash == std::string::npos || slash < root))
        return path.substr(0, root);
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash);
}

std::string absoluteFolder(const std::string &path)
{
    return folderPart(absolutePath(path));
}

std::string joinPath(const std::string &folder, const std::string &name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

std::string fileIdentity(const std::string &path, std::string *canonicalPathOut)
{
    const std::string canonical = canonicalPath(path);
    if (canonicalPathOut)
        *canonicalPathOut = canonical;
    // A file not yet created has no canonical path, so its spelling stands in for it.
    std::string identity = canonical.empty() ? absolutePath(path) : canonical;
    if (namesIgnoreCase()) {
        identity = asciiLowerCase(std::move(identity));
    }
    return identity;
}

} // namespace marovex

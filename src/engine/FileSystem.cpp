/*
 * Answers simple questions about paths on top of fileStatus(), isAbsolutePath() and
 * currentFolder(). The functions that take paths apart or join them work on the text alone, with
 * "/" as the separator, and resolve no links. cleanPath() does the folding, and absolutePath() and
 * absoluteFolder() build on it.
 */
#include "FileSystem.h"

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
    const bool absolute = isAbsolutePath(path);
    // Keeps a Windows drive ("C:") or a POSIX root as the first part.
    std::string root;
    size_t start = 0;
    if (path.size() >= 2 && path[1] == ':' && path.size() >= 3 && path[2] == '/') {
        root = path.substr(0, 3);
        start = 3;
    } else if (path[0] == '/') {
        root = "/";
        start = 1;
    }
    std::vector<std::string> parts;
    // A path ending in "/" gets one more round with start at its size, which yields an empty part
    // that is dropped.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            // A ".." with nothing to cancel stays in a relative path and is dropped in an absolute
            // one: "../../x" stays as it is, "/../x" becomes "/x".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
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
    // "a/.." leaves neither root nor parts.
    if (cleaned.empty())
        return ".";
    return cleaned;
}

std::string absolutePath(const std::string &path)
{
    if (isAbsolutePath(path))
        return cleanPath(path);
    return cleanPath(joinPath(currentFolder(), path));
}

std::string folderPart(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string absoluteFolder(const std::string &path)
{
    // Cleaned first, so that a trailing "/" does not count as a name: "/a/b/" gives "/a", not
    // "/a/b".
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

} // namespace marovex

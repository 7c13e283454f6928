#pragma once

#include "Paths.h"

#include <cstdint>
#include <string>
#include <vector>

// The engine's view of the file system, beyond what front ends see of it
// (Paths.h, which also says how a path is spelt).

namespace marovex {

bool exists(const std::string &path);
bool isFolder(const std::string &path);

// A key that is equal for two paths exactly when they name the same file:
// the canonical path of a file that exists, the cleaned absolute path of one
// that does not, folded to one case where file names ignore case.
// canonical (when given) receives the canonical path, empty for a file that
// does not exist.
std::string fileIdentity(const std::string &path, std::string *canonical = nullptr);

// Links, "." and ".." resolved; empty when the file does not exist.
std::string canonicalPath(const std::string &path);

// A key equal for two paths exactly when they name the same existing file
// or folder, however long their full paths (the device and file number, not
// a resolved path); false with the system's error code.
bool fileKey(const std::string &path, std::string *key, int *errorCode);

std::string currentFolder();
bool isAbsolutePath(const std::string &path);
// The length of the part of a path that names where it starts and that
// ".." never climbs above: "/" on POSIX; on Windows a drive ("C:/", or "C:"
// for a path relative to that drive's current folder), a share
// ("//server/share/"), the "\\?\" forms ("//?/C:/", "//?/UNC/server/share/")
// or "/" alone (the root of the current folder's drive). 0 when relative.
size_t rootLength(const std::string &path);
// Made absolute as the system makes it, then cleaned (cleanPath()): against
// the current folder, and on Windows "/x" against the current drive's root,
// "D:x" against D:'s current folder.
std::string absolutePath(const std::string &path);
// "." and empty names dropped, ".." folded into the name before it, no
// trailing "/": "a//b/./c/../d/" gives "a/b/d". The root (rootLength())
// stays as it is.
std::string cleanPath(const std::string &path);
// Whether other programs open a file by the name it is written under:
// Windows drops the dots and spaces a name ends with everywhere but in
// "\\?\" paths, so "gen\\tr.c." would be written as one file and read as
// another. Always true on POSIX.
bool nameKeptAsGiven(const std::string &path);
// The folder a path is in, as given: "a/b.c" gives "a", "b.c" gives ".",
// "/b.c" gives "/".
std::string folderPart(const std::string &path);
// The folder a path is in, absolute and cleaned.
std::string absoluteFolder(const std::string &path);
std::string joinPath(const std::string &folder, const std::string &name);

// Whether file names differ only by case name the same file here
// (Windows, macOS).
bool namesIgnoreCase();

struct FolderEntry
{
    std::string name;
    FileType type = FileType::Other; // links followed
};

// Every name in the folder but "." and "..", in the system's order. On
// failure returns false with the system's error code.
bool listFolder(const std::string &folder, std::vector<FolderEntry> *entries, int *errorCode);

} // namespace marovex

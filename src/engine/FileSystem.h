#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The engine's view of the file system. A path is the system's own: on
// POSIX its bytes exactly as given, whatever they are; on Windows UTF-8,
// widened only at the system's calls. "/" separates folders everywhere
// (fromNativeSeparators() turns Windows' "\" into it).

namespace marovex {

enum class FileType { Missing, File, Folder, Other };

struct FileStatus
{
    FileType type = FileType::Missing;
    std::int64_t size = 0;
    // The system's error code when the path could not be looked at (0 when
    // it was, or when it does not exist).
    int error = 0;
};

// What the path names, links followed.
FileStatus fileStatus(const std::string &path);
bool exists(const std::string &path);
bool isFolder(const std::string &path);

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

// "\" as "/" on Windows; the path as it is elsewhere.
std::string fromNativeSeparators(std::string path);
std::string toNativeSeparators(std::string path);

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

// The whole file; false with the system's error code.
bool readWholeFile(const std::string &path, std::string *content, int *errorCode);

// The system's words for an error code, in the language the caller's
// locale asks for (strerror(); FormatMessage() on Windows), as UTF-8.
std::string systemReason(int errorCode);

// Text in the encoding of the caller's locale (a path typed under
// zh_CN.GB18030, say) as UTF-8. Bytes that do not decode stay as they are.
// Identity where the locale's text is UTF-8 or ASCII, and on Windows, whose
// paths reach the engine as UTF-8.
std::string fromLocaleText(const std::string &text);

// UTF-8 text in the encoding of the caller's locale, for a terminal; a
// character the locale cannot write becomes \uXXXX. Identity where the
// locale's text is UTF-8 or ASCII (the C locale passes bytes through), and
// on Windows.
std::string toLocaleText(const std::string &utf8);

} // namespace marovex

#pragma once

#include <cstdint>
#include <string>

// Paths and text between the system and a person: what a front end needs to
// read a path it was given and to show one. A path is the system's own: on
// POSIX its bytes exactly as given, whatever they are; on Windows UTF-8,
// widened only at the system's calls. "/" separates folders everywhere.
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

// "\" as "/" on Windows; the path as it is elsewhere.
std::string fromNativeSeparators(std::string path);
std::string toNativeSeparators(std::string path);

// Text as a message or a header comment shows it, always valid UTF-8 on one
// line: control characters and bytes that are not UTF-8 spelt out as \xNN.
std::string shownText(const std::string &text);

// A path as it appears in a reason: shownText() in native separators,
// quoted.
std::string quotedPath(const std::string &path);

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

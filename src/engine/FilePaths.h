#pragma once

#include <string>

namespace marovex {

// How the engine names files in its reasons and tells whether two paths are
// the same file.

// Control characters (C0, DEL and C1): they would break a line of text.
bool isControl(char32_t c);

// Text as a message or a header comment shows it, always valid UTF-8 on one
// line: control characters and bytes that are not UTF-8 spelt out as \xNN.
std::string shownText(const std::string &text);

// A path as it appears in a reason: shownText() in native separators,
// quoted.
std::string quotedPath(const std::string &path);

// A key that is equal for two paths exactly when they name the same file:
// the canonical path of a file that exists, the cleaned absolute path of one
// that does not, folded to one case where file names ignore case.
// canonical (when given) receives the canonical path, empty for a file that
// does not exist.
std::string fileIdentity(const std::string &path, std::string *canonical = nullptr);

} // namespace marovex

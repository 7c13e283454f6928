#pragma once

#include "Message.h"

#include <string>
#include <vector>

namespace marovex {

// A dependency file in the form Make and Ninja both read: "<target>:",
// then each prerequisite on a line of its own, every line but the last
// ending in a backslash.
// Paths are written so that both read them back exactly: a space as "\ ",
// "#" as "\#", ":" as "\:" and "$" as "$$". A path that one of them cannot
// read back whatever the escaping (a control character, a quote, ";", "|",
// "&", "(", "=", "[", a wildcard, a leading "~", a trailing "\" or ":", and
// "%" in the target) is refused. Bytes beyond ASCII are written as they are.

// False, with an Input error naming the first path that cannot be written
// and why, unless every path can.
bool checkDepfilePaths(const std::string &target, const std::vector<std::string> &prerequisites, Error *error);

// The rule, for paths that checkDepfilePaths() accepts.
std::string depfileRule(const std::string &target, const std::vector<std::string> &prerequisites);

} // namespace marovex

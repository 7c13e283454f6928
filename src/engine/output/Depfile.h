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

// Empty when every path can be written; otherwise a one-line reason naming
// the first path that cannot.
Message depfileRefusal(const std::string &target, const std::vector<std::string> &prerequisites);

// The rule, for paths that depfileRefusal() accepts.
std::string depfileRule(const std::string &target, const std::vector<std::string> &prerequisites);

} // namespace marovex

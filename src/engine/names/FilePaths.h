#pragma once

#include "Paths.h"

#include <string>

namespace marovex {

// How the engine names files in its reasons and tells whether two paths are
// the same file.

// A key that is equal for two paths exactly when they name the same file:
// the canonical path of a file that exists, the cleaned absolute path of one
// that does not, folded to one case where file names ignore case.
// canonical (when given) receives the canonical path, empty for a file that
// does not exist.
std::string fileIdentity(const std::string &path, std::string *canonical = nullptr);

} // namespace marovex

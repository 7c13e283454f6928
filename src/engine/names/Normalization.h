#pragma once

#include <string>

// The text in Unicode normal form C (canonical decomposition, canonical
// order, canonical composition), by the tables of Unicode 14.0: characters
// assigned later pass through as they are, as do surrogate code points.
// Standard C++ only, so that the same name gives the same identifier
// whatever library a build uses.
namespace marovex {

std::u32string normalizedC(std::u32string text);

} // namespace marovex

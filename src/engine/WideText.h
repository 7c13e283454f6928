#pragma once

#include <string>

// UTF-8 text to and from the wide strings of the Win32 API, for code built
// for Windows only (the engine's paths are UTF-8 there).

namespace marovex {

std::wstring widened(const std::string &text);
std::string narrowed(const std::wstring &text);

} // namespace marovex

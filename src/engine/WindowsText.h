#pragma once

#include <string>

// UTF-8 paths and texts to and from the wide strings of the Win32 API.

namespace marovex {

std::wstring widened(const std::string &text);
std::string narrowed(const std::wstring &text);
// A path for the wide API: UTF-8 widened, "/" as "\".
std::wstring nativePath(const std::string &path);

// Deletes the files in folder whose names match pattern (with "?" and "*"),
// except those that a live handle keeps from being deleted.
void deleteMatching(const std::string &folder, const wchar_t *pattern);

} // namespace marovex

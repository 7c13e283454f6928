#pragma once

#include "WideText.h"

#include <string>

// UTF-8 paths for the Win32 API, and what the engine's Windows files share.

namespace marovex {

// A path for the wide API: UTF-8 widened, "/" as "\".
std::wstring nativePath(const std::string &path);

// Deletes the files in folder whose own names isOurs() takes, each name as
// the system lists it (the system's patterns ignore case and match 8.3
// short names too, so they only narrow the listing); a file that a live
// handle keeps from being deleted stays.
void deleteRunFiles(const std::string &folder, bool (*isOurs)(const std::string &name));

} // namespace marovex

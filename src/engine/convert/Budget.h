#pragma once

#include "Message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace marovex {

// A file as the run stored it.
struct StoredFile
{
    std::string path;
    std::int64_t size = 0; // the bytes as stored, compressed where they are
};

// Whether the files keep to the budgets (-1: none): maxFileSize for any one
// file, then maxSize for all together. False with an Input error that
// names the files over the first, largest first (at most three, and how
// many more), or for the second the total, how far over, and the three
// largest files.
bool checkBudgets(const std::vector<StoredFile> &files, std::int64_t maxSize, std::int64_t maxFileSize,
                  Error *error);

} // namespace marovex

#pragma once

#include "Converter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marovex {

// One file to convert, as the plan names it.
struct PlannedInput
{
    std::string path;
    std::string name;
    std::string identifier;
    std::string canonical; // links resolved; empty for a file that does not exist
    int position = 0;      // in the list given
};

// What one run writes, worked out before any file is opened.
struct Plan
{
    std::string header;
    std::vector<PlannedInput> inputs;
    std::optional<std::string> depfileRule;
    // Set when two inputs would have one name.
    std::optional<NameClash> clash;
};

// False, with a Usage error, for a request that cannot be carried out
// whatever the files hold: names that are empty or not taken, an output
// that would be its own header, and what the request's format refuses.
// Nothing is looked at but the output's own path.
bool checkRequest(const Request &request, Error *error);

// Works out what to convert from the files listed (and the folders they
// were found in), refusing every run that is known to fail or to do harm:
// the same file named twice is converted once; a name that would break the
// header, an input that is one of the files being written, a dependency
// file that is an input or an output or that cannot name the inputs, and
// two files whose names in the generated code would clash are refused.
bool makePlan(const std::vector<InputFile> &files, const std::vector<WalkedFolder> &folders, const Request &request,
              Plan *plan, Error *error);

} // namespace marovex

#pragma once

#include "Converter.h"
#include "convert/Plan.h"

#include <vector>

namespace marovex {

// Writes what the plan names, all or nothing: each input streamed through
// the request's format into the source, its declaration into the header,
// the table and the dependency file, then every file replaced at once.
// False with result's error (and, for a failure on one input, its
// position) set; true with result's summary set.
bool convertPlan(const Plan &plan, const std::vector<WalkedFolder> &folders, const Request &request,
                 const Control &control, Result *result);

} // namespace marovex

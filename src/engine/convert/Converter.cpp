#include "Converter.h"

#include "convert/Conversion.h"
#include "convert/Plan.h"

namespace marovex {

namespace {

Result convertWalked(const std::vector<InputFile> &files, const std::vector<WalkedFolder> &folders,
                     const Request &request, const Control &control)
{
    Result result;
    Plan plan;
    Error error;
    if (!makePlan(files, folders, request, &plan, &error)) {
        result.error = std::move(error);
        result.clash = plan.clash;
        return result;
    }
    convertPlan(plan, folders, request, control, &result);
    return result;
}

} // namespace

Result convert(const Request &request, const Control &control)
{
    Result result;
    Error error;
    std::vector<InputFile> files;
    std::vector<WalkedFolder> folders;
    if (!checkRequest(request, &error) || !findInputFiles(request.inputs, &files, &folders, &error, request.choice)) {
        result.error = std::move(error);
        return result;
    }
    return convertWalked(files, folders, request, control);
}

// The window listed the files when they were added, perhaps long ago; each
// folder's names are taken now, so that a change during the run is what
// refuses it.
Result convertListed(const std::vector<InputFile> &files, const std::vector<std::string> &folders,
                     const Request &request, const Control &control)
{
    Result result;
    Error error;
    if (!checkRequest(request, &error)) {
        result.error = std::move(error);
        return result;
    }
    std::vector<WalkedFolder> walked;
    walked.reserve(folders.size());
    for (const std::string &folder : folders)
        walked.push_back({folder, folderListing(folder)});
    return convertWalked(files, walked, request, control);
}

} // namespace marovex

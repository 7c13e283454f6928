/*
 * Vets a request and then works out, before anything is converted, which inputs to take and what
 * to name them. checkRequest judges the request by itself; makePlan relies on that having passed
 * and compares the files, folders and outputs with one another. Both stop at the first problem,
 * leave one Error behind and return false. makePlan goes in stages: outputs against each other,
 * outputs against walked folders, each input against the outputs, generated names against each
 * other, and last the dependency rule. Paths are compared by fileIdentity and not by their
 * spelling.
 */
#include "convert/Plan.h"

#include "Naming.h"
#include "formats/FileTable.h"
#include "formats/HttpResponder.h"
#include "formats/SourceFormat.h"
#include "inputs/GzipMember.h"
#include "output/Depfile.h"
#include "system/FileSystem.h"
#include "text/Text.h"
#include "text/Utf8.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace marovex {

namespace {

// Stores the failure and gives false, so that a check can report and leave in one return
// statement. The error pointer is written through unchecked and must not be null.
bool fail(Error *error, Error failure)
{
    *error = std::move(failure);
    return false;
}

// Tests decoded code points and not bytes. Sequences that are not valid UTF-8 are passed over here
// and do not count as control characters. The callback returns nothing, so the walk goes on after
// a hit and found just stays true.
bool holdsControlCharacter(const std::string &name)
{
    bool found = false;
    forEachCodePoint(name, [&found](char32_t point, bool valid, size_t, size_t) {
        if (valid && isControl(point))
            found = true;
    });
    return found;
}

} // namespace

// The checks run from the output name to the patterns, and the first that fails decides the
// message. Later ones lean on earlier ones: the output is known not to be empty before headerPath
// sees it.
bool checkRequest(const Request &request, Error *error)
{
    const std::string &output = request.output;
    if (output.empty())
        return fail(error, Error::usage(EngineText::tr("the output file name is empty")));
    // Both paths go through fileIdentity, so this refuses an output for which headerPath leads
    // back to the same file, where header and source would overwrite each other.
    if (fileIdentity(output) == fileIdentity(headerPath(output))) {
        return fail(error, Error::usage(EngineText::tr("the output \"%1\" would be its own header; name a C or C++ "
                                                       "source (.c, .cpp)")
                                            .arg(shownText(output))));
    }
    // An unset optional means that no dependency file is wanted and passes; one that is set but
    // empty is an error. The map below follows the same rule.
    if (request.depfile && request.depfile->empty())
        return fail(error, Error::usage(EngineText::tr("the dependency file name is empty")));
    if (request.map && request.map->empty())
        return fail(error, Error::usage(EngineText::tr("the map file name is empty")));
    if (std::any_of(request.inputs.begin(), request.inputs.end(), [](const std::string &input) { return input.empty(); }))
        return fail(error, Error::usage(EngineText::tr("an input file name is empty")));
    // An empty table name is how a request says that it wants no table, so it is not an error
    // here. The checks on compression and HTTP below read it the same way.
    if (!request.table.empty() && !validTableName(request.table)) {
        return fail(error, Error::usage(EngineText::tr("the table name \"%1\" is not a C identifier, or is a keyword "
                                                       "or a name that compilers or the C library reserve")
                                            .arg(shownText(request.table))));
    }
    if (!request.table.empty() && !tableNameLeavesRoom(request.table)) {
        return fail(error, Error::usage(EngineText::tr("the table name \"%1\" must not end in \"_file\" or hold "
                                                       "\"_file_\": its names could be those of another table's arrays")
                                            .arg(shownText(request.table))));
    }
    // Zero means that no alignment was asked for, so it skips the check and is not refused as a
    // bad power of two.
    if (request.align != 0 && !validAlignment(request.align)) {
        return fail(error, Error::usage(EngineText::tr("the alignment \"%1\" is not a power of two from 1 to 4096")
                                            .arg(std::to_string(request.align))));
    }
    if (!request.section.empty() && !validSectionName(request.section)) {
        return fail(error, Error::usage(EngineText::tr("the section name %1 is not one that every assembler reads "
                                                       "alike: use ASCII letters, digits, '_', '.' and '$' (or "
                                                       "segment,section for Mach-O)")
                                            .arg(quotedPath(request.section))));
    }
    // -1 and everything from zero up pass; -2 and below are refused.
    if (request.maxSize < -1 || request.maxFileSize < -1)
        return fail(error, Error::usage(EngineText::tr("a size budget is a number of bytes")));
    if (request.compression != Compression::None && request.table.empty()) {
        return fail(error, Error::usage(EngineText::tr("compressed files need a table, which says how each one is "
                                                       "stored: give --table with --compress")));
    }
    if (request.http && request.table.empty()) {
        return fail(error, Error::usage(EngineText::tr("the HTTP responder answers from a table: give --table with "
                                                       "--http")));
    }
    if (request.http && request.target == Target::Avr) {
        return fail(error, Error::usage(EngineText::tr("--target avr keeps the table in flash, which the HTTP "
                                                       "responder does not read: leave out --http")));
    }
    // Sums up what the request asks of its format, since formats differ in what they can do:
    // AvrFormat, for one, refuses any placement.
    const FormatUse use{!request.table.empty(), request.compression != Compression::None,
                        ArrayPlacement{request.align, request.section}};
    // formatTakes gets the error to fill in, so a plain false is enough here and fail would only
    // overwrite its message.
    if (!formatTakes(request.format, request.target, use, error))
        return false;
    // Asked only when compression is wanted, so a build without zlib still carries out every other
    // request.
    if (request.compression != Compression::None && !gzipAvailable())
        return fail(error, Error::usage(EngineText::tr("this build cannot compress: it was built without zlib")));
    // An empty list of patterns is fine; an empty pattern within a list is not.
    const auto emptyGlob = [](const std::vector<std::string> &globs) {
        return std::any_of(globs.begin(), globs.end(), [](const std::string &glob) { return glob.empty(); });
    };
    if (emptyGlob(request.choice.include) || emptyGlob(request.choice.exclude))
        return fail(error, Error::usage(EngineText::tr("an --include or --exclude pattern is empty")));
    return true;
}

// Expects a fresh plan, since inputs are appended and clash is never cleared. After a failure the
// plan is only partly filled, but its clash is still meaningful: convertWalked copies it into the
// result.
bool makePlan(const std::vector<InputFile> &files, const std::vector<WalkedFolder> &folders, const Request &request,
              Plan *plan, Error *error)
{
    const std::string &outputPath = request.output;
    plan->header = headerPath(outputPath);
    // Worked out once here, as every input is compared with these identities in the loop below.
    const std::string outputIdentity = fileIdentity(outputPath);
    const std::string headerIdentity = fileIdentity(plan->header);
    const bool wantsDepfile = request.depfile.has_value();
    // Without a dependency file this is only a placeholder. Every comparison with it is guarded by
    // wantsDepfile, and mapIdentity is guarded by wantsMap in the same way; a new comparison needs
    // the guard too.
    const std::string depfileIdentity = wantsDepfile ? fileIdentity(*request.depfile) : std::string();
    if (wantsDepfile && (depfileIdentity == outputIdentity || depfileIdentity == headerIdentity)) {
        return fail(error, Error::output(EngineText::tr("Cannot write the dependency file %1: it is the output or "
                                                        "its header")
                                             .arg(quotedPath(*request.depfile))));
    }

    const bool wantsMap = request.map.has_value();
    const std::string mapIdentity = wantsMap ? fileIdentity(*request.map) : std::string();
    // The map is the last of the written files to be compared, so it is held against all the
    // others. After this no two of them share an identity.
    if (wantsMap
        && (mapIdentity == outputIdentity || mapIdentity == headerIdentity
            || (wantsDepfile && mapIdentity == depfileIdentity))) {
        return fail(error, Error::output(EngineText::tr("Cannot write the map %1: it is the output, its header or the "
                                                        "dependency file")
                                             .arg(quotedPath(*request.map))));
    }

    // A file written into a folder that is walked would be an input of the
    // next run, and would change the folder's time, which the dependency
    // file names, on every run.
    if (!folders.empty()) {
        std::vector<std::string> written = {outputPath};
        if (wantsDepfile)
            written.push_back(*request.depfile);
        if (wantsMap)
            written.push_back(*request.map);
        for (const WalkedFolder &walked : folders) {
            const std::string folderIdentity = fileIdentity(walked.path);
            for (const std::string &path : written) {
                // Only the folder that directly takes the file counts. If src is walked but
                // src/gen is not, writing src/gen/out.c passes.
                if (fileIdentity(absoluteFolder(path)) != folderIdentity)
                    continue;
                // Dot folders are walked too when hidden files are taken, so
                // they are no way out then.
                Message message = request.choice.hidden
                    ? EngineText::tr("Cannot write %1 into the folder %2, whose files are embedded: "
                                     "write it elsewhere, or leave its folder out (--exclude)")
                    : EngineText::tr("Cannot write %1 into the folder %2, whose files are embedded: "
                                     "write it elsewhere, or in a folder whose name starts with \".\"");
                return fail(error, Error::output(std::move(message).arg(quotedPath(path), quotedPath(walked.path))));
            }
        }
    }

    // seen holds the identities already taken, to drop repeated files. byIdentifier leads from an
    // array's name to its index in inputs; indexes stay right while the vector grows, where
    // pointers might not.
    std::set<std::string> seen;
    std::map<std::string, size_t> byIdentifier;
    std::vector<PlannedInput> &inputs = plan->inputs;
    inputs.reserve(files.size());
    // position counts the list as it was given, repeats included, so that a clash can be shown in
    // the caller's own list. For files a, a, b the last has position 2 but index 1 in inputs.
    for (size_t position = 0; position < files.size(); ++position) {
        const InputFile &file = files[position];
        const std::string &path = file.path;
        if (path.empty())
            return fail(error, Error::usage(EngineText::tr("an input file name is empty")));
        // The name is written into a // comment, as in AvrFormat::headerBlock. A line break in it
        // would end the comment and leave the rest of the name to be compiled as code.
        if (holdsControlCharacter(file.name)) {
            return fail(error, Error::input(EngineText::tr("Cannot convert %1: its name holds a control character, "
                                             "which cannot stand in the header's comment")
                                  .arg(quotedPath(path))));
        }
        // Filled by fileIdentity along with the identity it returns, and kept in the plan with the
        // input.
        std::string canonical;
        const std::string identity = fileIdentity(path, &canonical);
        // Converting such a file would replace the input with the text generated from it.
        if (identity == outputIdentity || identity == headerIdentity) {
            return fail(error, Error::input(
                EngineText::tr("Cannot convert %1: it is one of the files being written").arg(quotedPath(path))));
        }
        // Reported as an output error that names the dependency file, as that is the path to
        // change; the input may well be right.
        if (wantsDepfile && identity == depfileIdentity) {
            return fail(error, Error::output(EngineText::tr("Cannot write the dependency file %1: it is an input")
                                                 .arg(quotedPath(*request.depfile))));
        }
        if (wantsMap && identity == mapIdentity) {
            return fail(error, Error::output(EngineText::tr("Cannot write the map %1: it is an input")
                                                 .arg(quotedPath(*request.map))));
        }
        // The first listing of a file wins and gives it its name. This has to come before the
        // check on identifiers, where a repeated file would otherwise clash with itself.
        if (!seen.insert(identity).second)
            continue;

        const std::string identifier = arrayIdentifier(file.name);
        // With a table, a file found in a folder gets an identifier built from the table's name as
        // well; a file that was named directly keeps the plain one.
        PlannedInput input{path,
                    file.name,
                    file.inFolder && !request.table.empty() ? tableArrayIdentifier(request.table, identifier)
                                                            : identifier,
                    canonical,
                    int(position)};
        // Files are taken in order, so the one found here always has the lower position and goes
        // first in the NameClash.
        const auto clash = byIdentifier.find(input.identifier);
        if (clash != byIdentifier.end()) {
            const PlannedInput &earlier = inputs[clash->second];
            plan->clash = NameClash{earlier.position, input.position};
            return fail(error, Error::input(EngineText::tr("Cannot convert %1 and %2: both would be named %3")
                                  .arg(quotedPath(earlier.path), quotedPath(path), input.identifier)));
        }
        byIdentifier.emplace(input.identifier, inputs.size());
        inputs.push_back(std::move(input));
    }

    // Needs a pass of its own once all identifiers are known, as the clashing array may come later
    // in the list. With a macro named _a_length for the input _a, a second input whose array is
    // _a_length collides whichever of the two came first, hence the min and max for the positions.
    for (const PlannedInput &input : inputs) {
        const auto clash = byIdentifier.find(lengthMacro(input.identifier));
        if (clash != byIdentifier.end()) {
            const PlannedInput &other = inputs[clash->second];
            plan->clash = NameClash{std::min(input.position, other.position), std::max(input.position, other.position)};
            return fail(error, Error::input(EngineText::tr("Cannot convert %1 and %2: the array %3 would have the name "
                                             "of the length macro of %4")
                                  .arg(quotedPath(input.path), quotedPath(other.path), other.identifier,
                                       input.identifier)));
        }
    }

    // Each name that the table brings along is held against both the arrays and their length
    // macros. Only one input is involved in such a clash, so plan->clash stays unset.
    if (!request.table.empty()) {
        std::vector<std::string> tableNames = tableIdentifiers(request.table);
        // AvrFormat declares this function to copy an entry out of flash, so the name is reserved
        // for that target only.
        if (request.target == Target::Avr)
            tableNames.push_back(request.table + "_entry");
        if (request.http) {
            for (std::string &name : httpIdentifiers(request.table))
                tableNames.push_back(std::move(name));
        }
        for (const std::string &name : tableNames) {
            const auto clash = byIdentifier.find(name);
            if (clash != byIdentifier.end()) {
                return fail(error, Error::input(EngineText::tr("Cannot convert %1: the table %2 takes the name %3")
                                      .arg(quotedPath(inputs[clash->second].path), request.table, name)));
            }
            // byIdentifier knows arrays and not macros, so the macros are gone through one by one.
            for (const PlannedInput &input : inputs) {
                if (lengthMacro(input.identifier) == name) {
                    return fail(error, Error::input(EngineText::tr("Cannot convert %1: the table %2 takes the name %3")
                                          .arg(quotedPath(input.path), request.table, name)));
                }
            }
        }
    }

    // The walked folders are prerequisites beside the files, because adding or deleting a file
    // changes its folder's time and not that of any file listed. The inputs are the ones left
    // after repeats were dropped.
    if (wantsDepfile) {
        std::vector<std::string> prerequisites;
        prerequisites.reserve(inputs.size() + folders.size());
        for (const PlannedInput &input : inputs)
            prerequisites.push_back(input.path);
        for (const WalkedFolder &folder : folders)
            prerequisites.push_back(folder.path);
        // Sets the error itself. The rule is built only from paths that passed.
        if (!checkDepfilePaths(outputPath, prerequisites, error))
            return false;
        plan->depfileRule = depfileRule(outputPath, prerequisites);
    }
    return true;
}


} // namespace marovex

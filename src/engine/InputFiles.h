#pragma once

#include "FileChoice.h"
#include "Message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace marovex {

// A file to embed and its name: the name stands in the header's comment
// line and the lookup table, and the array's identifier is made from it.
struct InputFile
{
    std::string path;
    std::string name;
    // Found under a folder given as an input, rather than named directly.
    bool inFolder = false;
};

// A folder walked, by the path it was reached by, and a digest of the names
// it held when it was listed (folderListing()).
struct WalkedFolder
{
    std::string path;
    std::uint64_t listing = 0;
    bool hidden = false; // dot entries were listed too
};

// A digest of the names a folder holds now (dot entries left out unless
// hidden), in any order the system lists them.
std::uint64_t folderListing(const std::string &folder, bool hidden = false);

// Whether the folder still holds the names it held when walked. Its time
// cannot tell: a change in the same few milliseconds leaves it as it was.
bool unchangedSinceWalked(const WalkedFolder &folder);

// Turns the inputs as the user gave them into the files to embed, in order.
// A file stays as it is, named by its file name (displayName()), also when
// that starts with a dot. A folder gives every regular file under it, at any
// depth, named by its path relative to the folder with "/" between folders,
// in byte-wise order of those names, as far as choice takes them (files and
// folders whose names start with "." are skipped by default; a folder that
// choice excludes whole is not listed); symbolic links are followed, and a
// folder reached a second time (a link loop, or two links to one folder) is
// walked only once, under the name that comes first. An empty folder gives nothing. Names are
// taken as the system gives them, whatever their bytes.
//
// folders (when given) receives every folder walked, so a dependency file can
// name them, and a run can tell whether one changed after it was listed.
//
// Returns false, with a one-line reason naming it and the system's words,
// for a folder that cannot be listed. Inputs that do not exist are passed
// on for the conversion to report.
bool findInputFiles(const std::vector<std::string> &inputs, std::vector<InputFile> *files,
                    std::vector<WalkedFolder> *folders, Error *error, const FileChoice &choice = {});

} // namespace marovex

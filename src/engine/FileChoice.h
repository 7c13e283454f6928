#pragma once

#include <string>
#include <vector>

namespace marovex {

// Whether a glob matches a file's relative name ("css/site.css"), byte for
// byte, in time proportional to the name's length times the glob's. "*"
// matches any run of characters but "/", "?" one character but "/", "[...]"
// one character of a class ("[ch]", "[a-z]", "[!.]" or "[^.]" for any but
// those; never "/"), and "**" any run including "/"; "**/" also matches no
// folder at all, so "**/*.css" takes "a.css" too. As in .gitignore: a glob
// without "/" is matched against the file's own name at any depth, as if
// "**/" came before it ("*.map" takes "js/app.js.map"); one that starts with
// "/" or "./" is matched from the top ("/a.txt" takes "a.txt" alone); one
// that ends in "/" names folders and takes every file under them
// ("node_modules/"). Nothing else is special.
bool globMatches(const std::string &glob, const std::string &name);

// Which of the files found under a folder a run takes. A file named
// directly is always taken.
struct FileChoice
{
    // Globs (globMatches()): a file is taken when it matches one of include
    // (or include is empty) and none of exclude.
    std::vector<std::string> include;
    std::vector<std::string> exclude;
    // Files and folders whose names start with "." are skipped unless set.
    bool hidden = false;

    bool takes(const std::string &name) const;
    // Whether every file under the folder of this relative name is excluded
    // ("build/**", "**/node_modules/**"), so that it need not be listed.
    bool excludesFolder(const std::string &name) const;
};

} // namespace marovex

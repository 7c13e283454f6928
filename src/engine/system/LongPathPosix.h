#pragma once

#include <string>

#include <sys/stat.h>

namespace marovex {

// A path of any length, for the *at() calls: the system refuses a path of
// PATH_MAX bytes or more (ENAMETOOLONG) in every call that takes one, so
// the folders of such a path are opened a stretch at a time, each shorter
// than PATH_MAX, and the rest is named relative to the folder reached.
// A shorter path is used as it is, relative to the current folder.
class LongPath
{
public:
    explicit LongPath(const std::string &path);
    ~LongPath();
    LongPath(const LongPath &) = delete;
    LongPath &operator=(const LongPath &) = delete;

    // openat() of the path: the descriptor, or -1 with the system's error
    // code (also for a folder on the way that could not be opened).
    int open(int flags, int *errorCode) const;
    // stat() of the path, links followed; false with the system's error code.
    bool status(struct stat *info, int *errorCode) const;

private:
    int m_folder;
    int m_error = 0;
    std::string m_name;
};

} // namespace marovex

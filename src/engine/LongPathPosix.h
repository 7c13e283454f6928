#pragma once

#include <string>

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

    // 0, or the system's error code for a folder on the way that could not
    // be opened.
    int error() const { return m_error; }
    // The folder to pass to the *at() call (AT_FDCWD for a short path), and
    // the name relative to it.
    int folder() const { return m_folder; }
    const char *name() const { return m_name.c_str(); }

private:
    int m_folder;
    int m_error = 0;
    std::string m_name;
};

} // namespace marovex

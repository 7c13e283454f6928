#pragma once

#include "inputs/ContentDigest.h"
#include "inputs/GzipMember.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace marovex {

// Compresses the files a run is about to compress on threads beside it, a
// few files ahead of the run, so that compressing uses every core while the
// run writes in order. Deflate gives the same member for the same bytes,
// so the output is the one a single thread writes. Memory stays bounded:
// at most one member per thread is made or waiting, each held only up to
// holdAtMost bytes; a longer one, a file that cannot be read, and a cancel
// are left to the run, which does them itself as before.
class CompressAhead
{
public:
    // What a thread made of one file.
    struct Made
    {
        bool done = false;      // false: the run compresses the file itself
        bool kept = false;      // the member is short enough to store
        std::int64_t read = 0;  // bytes of the file read
        std::unique_ptr<GzipMember> member;
        ContentDigest digest;
    };

    // paths: the files to compress, in the run's order; limitFor(size):
    // how long a member may be for a file of that size, which is not
    // compressed when that is below smallest.
    CompressAhead(std::vector<std::string> paths, std::int64_t (*limitFor)(std::int64_t), std::int64_t smallest,
                  std::int64_t holdAtMost, const std::atomic<bool> *cancel);
    ~CompressAhead();
    CompressAhead(const CompressAhead &) = delete;
    CompressAhead &operator=(const CompressAhead &) = delete;

    // The member of the next file, in the order given, once it is made;
    // each file is taken once.
    Made take();

private:
    void work();
    void make(const std::string &path, Made *made);

    const std::vector<std::string> m_paths;
    std::int64_t (*const m_limitFor)(std::int64_t);
    const std::int64_t m_smallest;
    const std::int64_t m_holdAtMost;
    const std::atomic<bool> *const m_cancel;
    size_t m_window = 1;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Made> m_made;
    std::vector<bool> m_ready;
    size_t m_claimed = 0; // the next file a thread takes up
    size_t m_taken = 0;   // the next file the run takes
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_threads;
};

} // namespace marovex

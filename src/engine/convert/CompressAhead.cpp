/*
 * Runs a pool of threads that turn files into gzip members before the run asks for them, and hands
 * the results over in list order through take(). Under m_mutex, m_claimed gives each worker its
 * next index, m_taken moves the window that holds the workers back, and m_ready marks a slot of
 * m_made as filled. make() works outside the lock on a result of its own; what it gives up on
 * comes back with done false.
 */
#include "convert/CompressAhead.h"

#include "inputs/InputReader.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace marovex {

namespace {

// The chunk the threads read, as large as the run's.
constexpr std::int64_t kReadSize = std::int64_t(20) * 1638;

} // namespace

CompressAhead::CompressAhead(std::vector<std::string> paths, std::int64_t (*limitFor)(std::int64_t),
                             std::int64_t smallest, std::int64_t holdAtMost, const std::atomic<bool> *cancel)
    : m_paths(std::move(paths))
    , m_limitFor(limitFor)
    , m_smallest(smallest)
    , m_holdAtMost(holdAtMost)
    , m_cancel(cancel)
    , m_made(m_paths.size())
    , m_ready(m_paths.size(), false)
{
    // One thread per core: the run's own thread mostly writes and waits.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // 8 cores and 3 files give 3 threads; an empty list gives none.
    const size_t threads = std::min<size_t>(cores, m_paths.size());
    // With 4 threads the window is 5, so files 0 to 4 may be claimed before the first take().
    m_window = threads + 1;
    for (size_t i = 0; i < threads; ++i) {
        try {
            m_threads.emplace_back([this] { work(); });
        } catch (const std::system_error &) {
            break; // fewer threads; with none, the run compresses alone
        }
    }
}

CompressAhead::~CompressAhead()
{
    {
        // Without the lock, a worker that had just tested its condition but was not yet asleep
        // could miss the wake-up, and join() would wait forever.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

CompressAhead::Made CompressAhead::take()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const size_t index = m_taken++;
    if (index >= m_paths.size())
        return {};
    // With no thread to fill a slot, the wait below would never end.
    if (m_threads.empty())
        return {};
    m_changed.notify_all(); // the window moved on
    m_changed.wait(lock, [&] { return m_ready[index]; });
    return std::move(m_made[index]);
}

void CompressAhead::work()
{
    for (;;) {
        size_t index = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // No further ahead than the window: memory stays bounded.
            m_changed.wait(lock, [&] {
                return m_stopping || m_claimed >= m_paths.size() || m_claimed < m_taken + m_window;
            });
            if (m_stopping || m_claimed >= m_paths.size())
                return;
            index = m_claimed++;
        }
        Made made;
        make(m_paths[index], &made);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Stored even when make() gave up: take() waits for the flag, not for a member.
            m_made[index] = std::move(made);
            m_ready[index] = true;
        }
        m_changed.notify_all();
    }
}

void CompressAhead::make(const std::string &path, Made *made)
{
    InputReader file;
    Error error;
    if (!file.open(path, &error) || m_limitFor(file.size()) < m_smallest)
        return;
    made->member = std::make_unique<GzipMember>(m_limitFor(file.size()), m_holdAtMost);
    std::unique_ptr<char[]> buffer(new char[size_t(kReadSize)]);
    bool fits = true;
    for (;;) {
        if (m_stopping.load(std::memory_order_relaxed) || (m_cancel && m_cancel->load(std::memory_order_relaxed)))
            return;
        const std::int64_t got = file.read(buffer.get(), kReadSize, &error);
        if (got < 0)
            return;
        if (got == 0)
            break;
        const auto *bytes = reinterpret_cast<const unsigned char *>(buffer.get());
        made->digest.add(bytes, got);
        made->read += got;
        fits = made->member->add(bytes, got);
        if (!fits)
            break;
        // Too long to hold: the run makes it again straight into the
        // source, so there is no use going on.
        if (!made->member->held())
            return;
    }
    // A member that outgrew its limit still counts as done, with kept false, so the run stores the
    // file as it is instead of compressing it again.
    made->kept = fits && made->member->finish();
    // Asked once more because finish() runs after the loop's last check.
    if (made->kept && !made->member->held())
        return;
    made->done = true;
}

} // namespace marovex

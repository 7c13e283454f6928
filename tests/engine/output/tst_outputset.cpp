#include "TestSupport.h"
#include "doctest.h"
#include "output/FolderLock.h"
#include "output/OutputSet.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

using namespace marovex;

namespace {

// The files of one run, in a folder of their own.
struct Outputs
{
    test::TempDir dir;
    std::vector<std::string> paths{dir.file("res.c"), dir.file("res.h"), dir.file("res.d")};

    std::vector<std::string> first(size_t count) const { return {paths.begin(), paths.begin() + long(count)}; }
};

// Stands a non-empty folder where a file was, so that replacing it fails
// whoever runs the test (root included).
void blockWithFolder(const std::string &path)
{
    std::error_code error;
    std::filesystem::remove(std::filesystem::u8path(path), error);
    test::makeFolders(path);
    test::writeFile(path + "/inside", "inside");
}

// The folder as it was before a run: on Windows the run's own files,
// staged under hidden names, are there to be seen while it lasts.
std::map<std::string, std::string> withoutRunFiles(std::map<std::string, std::string> entries)
{
    for (auto it = entries.begin(); it != entries.end();)
        it = it->first.compare(0, 9, ".marovex-") == 0 ? entries.erase(it) : std::next(it);
    return entries;
}

// Another run holding the folder's lock, on a thread of its own as another
// run in this process would be: a thread may take a Windows mutex it holds
// again.
class OtherRun
{
public:
    explicit OtherRun(const std::string &folder)
    {
        std::promise<bool> locked;
        std::future<bool> isLocked = locked.get_future();
        std::future<void> released = m_release.get_future();
        m_thread = std::thread([folder, &locked, released = std::move(released)]() mutable {
            FolderLock lock;
            locked.set_value(lock.lock(folder, 0) == FolderLock::Locked);
            released.wait();
        });
        m_locked = isLocked.get();
    }
    ~OtherRun() { release(); }

    bool locked() const { return m_locked; }
    void release()
    {
        if (!m_thread.joinable())
            return;
        m_release.set_value();
        m_thread.join();
    }

private:
    std::promise<void> m_release;
    std::thread m_thread;
    bool m_locked = false;
};

} // namespace

// The files of one run are replaced all together or not at all.
TEST_CASE("commit replaces every file")
{
    Outputs out;
    test::writeFile(out.paths[0], "old source");
    {
        OutputSet set(out.paths);
        REQUIRE_MESSAGE(set.open(), set.error().text());
        for (size_t i = 0; i < out.paths.size(); ++i)
            REQUIRE(set.write(i, "new " + std::to_string(i)));
        REQUIRE_MESSAGE(set.commit(), set.error().text());
    }
    // Checked once the set is gone: on Windows the previous content keeps a
    // second name until then.

    const std::map<std::string, std::string> expected{{"res.c", "new 0"}, {"res.h", "new 1"}, {"res.d", "new 2"}};
    CHECK(test::snapshot(out.dir.path()) == expected);
}

TEST_CASE("an output that is a symbolic link is written through it")
{
    Outputs out;
    test::makeFolders(out.dir.file("real"));
    test::writeFile(out.dir.file("real/res.c"), "old source");
    if (!test::makeLink(out.dir.file("real/res.c"), out.paths[0])) {
        MESSAGE("skipped: this system makes no symbolic links here");
        return;
    }
    OutputSet set(out.first(2));
    REQUIRE_MESSAGE(set.open(), set.error().text());
    REQUIRE(set.write(0, "new source"));
    REQUIRE(set.write(1, "new header"));
    REQUIRE_MESSAGE(set.commit(), set.error().text());
    CHECK(test::isLink(out.paths[0]));
    CHECK(test::readFile(out.dir.file("real/res.c")) == "new source");
}

TEST_CASE("a failed replacement puts the earlier files back")
{
    struct Case
    {
        const char *name;
        size_t files;
        size_t failing;
        bool earlierExist;
    };
    const Case cases[] = {
        {"second of two", 2, 1, true},
        {"second of two, first is new", 2, 1, false},
        {"second of three", 3, 1, true},
        {"third of three", 3, 2, true},
        {"third of three, earlier ones new", 3, 2, false},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        Outputs out;
        const std::vector<std::string> paths = out.first(c.files);
        for (size_t i = 0; i < c.files; ++i) {
            if (c.earlierExist || i >= c.failing)
                test::writeFile(paths[i], "previous " + std::to_string(i) + std::string(100000, 'p'));
        }
        auto set = std::make_unique<OutputSet>(paths);
        REQUIRE_MESSAGE(set->open(), set->error().text());
        for (size_t i = 0; i < c.files; ++i)
            REQUIRE(set->write(i, "new " + std::to_string(i)));
        // Written and synced; the failing file's place is taken before commit.
        blockWithFolder(paths[c.failing]);
        const auto before = withoutRunFiles(test::snapshot(out.dir.path()));

        CHECK_FALSE(set->commit());
        const std::string error = set->error().text();
        CHECK_MESSAGE(error.find('"' + test::nativeSeparators(paths[c.failing]) + '"') != std::string::npos, error);
        set.reset();
        CHECK(test::snapshot(out.dir.path()) == before);
    }
}

TEST_CASE("a set never committed leaves nothing")
{
    Outputs out;
    test::writeFile(out.paths[0], "old source");
    const auto before = test::snapshot(out.dir.path());
    {
        OutputSet set(out.paths);
        REQUIRE(set.open());
        REQUIRE(set.write(0, std::string(1 << 20, 'x')));
    }
    CHECK(test::snapshot(out.dir.path()) == before);
}

// The lock is the system's own: no file is created for it, and a file named
// like the old lock file is the user's like any other.
TEST_CASE("a lock held by another run fails with the reason")
{
    Outputs out;
    OtherRun other(out.dir.path());
    REQUIRE(other.locked());
    test::writeFile(out.paths[0], "old source");
    test::writeFile(out.paths[0] + ".lock", "the user's own file");
    const auto before = test::snapshot(out.dir.path());

    auto set = std::make_unique<OutputSet>(out.paths);
    set->setLockTimeout(50);
    REQUIRE(set->open());
    REQUIRE(set->write(0, "new"));
    CHECK_FALSE(set->commit());
    CHECK(set->error().text()
          == "Cannot lock \"" + test::nativeSeparators(out.dir.path())
              + "\": another run writing to this folder still holds it");
    set.reset();
    CHECK(test::snapshot(out.dir.path()) == before);

    other.release();
    OutputSet next(out.paths);
    REQUIRE(next.open());
    REQUIRE(next.write(0, "new"));
    REQUIRE_MESSAGE(next.commit(), next.error().text());
    CHECK(test::readFile(out.paths[0] + ".lock") == "the user's own file");
}

TEST_CASE("a cancel while waiting for the lock writes nothing")
{
    Outputs out;
    OtherRun other(out.dir.path());
    REQUIRE(other.locked());
    const auto before = test::snapshot(out.dir.path());

    std::atomic<bool> cancel{false};
    bool replacing = false;
    auto set = std::make_unique<OutputSet>(out.paths);
    set->setCancel(&cancel);
    set->setReplacingHook([&replacing] { replacing = true; });
    REQUIRE(set->open());
    REQUIRE(set->write(0, "new"));
    // Cancelled from elsewhere while commit() waits for the lock.
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel = true;
    });
    const bool committed = set->commit();
    canceller.join();
    CHECK_FALSE(committed);
    CHECK(set->error().text() == "Cancelled");
    CHECK(set->error().kind == ErrorKind::Cancelled);
    CHECK_FALSE(replacing);
    set.reset();
    CHECK(test::snapshot(out.dir.path()) == before);
}

TEST_CASE("a file that would be written as it is is left untouched")
{
    struct Case
    {
        const char *name;
        std::string previous;
        bool untouched;
    };
    const Case cases[] = {
        {"same bytes", "header", true},
        {"same size, other bytes", "HEADER", false},
        {"longer", "header\n", false},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        Outputs out;
        const std::vector<std::string> paths = out.first(2);
        test::writeFile(paths[1], c.previous);
        test::setModified(paths[1], -3600);
        const std::int64_t past = test::modifiedSeconds(paths[1]);

        OutputSet set(paths);
        set.keepWhenIdentical(1);
        REQUIRE(set.open());
        REQUIRE(set.write(0, "source"));
        REQUIRE(set.write(1, "header"));
        REQUIRE_MESSAGE(set.commit(), set.error().text());
        CHECK(test::readFile(paths[0]) == "source");
        CHECK(test::readFile(paths[1]) == "header");
        CHECK((test::modifiedSeconds(paths[1]) == past) == c.untouched);
    }
}

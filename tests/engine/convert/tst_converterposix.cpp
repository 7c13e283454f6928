/*
 * Makes reads and writes fail for real through POSIX and Linux means, and checks that a run
 * reports the failure and leaves the folder as it was. The write test changes limits of the whole
 * process, so it puts them back before it checks anything.
 */
#include "Naming.h"
#include "TestSupport.h"
#include "doctest.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

using namespace marovex;

// Reading a process's own memory from address 0 fails with an I/O error
// after the open succeeded (Linux).
TEST_CASE("a read error fails the run")
{
    if (test::readFile("/proc/self/status") == "<missing>") {
        MESSAGE("skipped: no /proc");
        return;
    }
    test::TempDir dir;
    const Result result = test::convert({"/proc/self/mem"}, dir.file("res.c"));
    CHECK_FALSE(result);
    CHECK_MESSAGE(test::errorText(result).find("/proc/self/mem") != std::string::npos, test::errorText(result));
    CHECK(test::snapshot(dir.path()).empty());
}

TEST_CASE("a full disk fails the run and leaves the previous files")
{
    // A file size limit makes writes fail the way a full disk does.
    test::TempDir dir;
    const std::string input = dir.file("big.bin");
    // Each byte takes five characters in the source, so 200 KiB of input goes far past the limit
    // of 64 KiB set below.
    test::writeFile(input, test::randomBytes(200 * 1024, 7));
    const std::string output = dir.file("res.c");
    test::writeFile(output, "earlier source");
    test::writeFile(headerPath(output), "earlier header");
    const auto before = test::snapshot(dir.path());

    struct rlimit saved;
    REQUIRE(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    struct rlimit limited = saved;
    limited.rlim_cur = 64 * 1024;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG instead, so
    // this has to come before the limit.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    REQUIRE(setrlimit(RLIMIT_FSIZE, &limited) == 0);
    const Result result = test::convert({input}, output);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    CHECK_FALSE(result);
    CHECK(test::errorText(result) == "Cannot write \"" + output + "\": " + std::strerror(EFBIG));
    CHECK(test::readFile(output) == "earlier source");
    CHECK(test::readFile(headerPath(output)) == "earlier header");
    CHECK(test::snapshot(dir.path()) == before);
}

#include "TestSupport.h"
#include "doctest.h"
#include "output/FolderLock.h"

#include <cerrno>
#include <cstring>

using namespace marovex;

// On Windows the lock is a mutex named after the folder, which the system
// makes whether or not the folder is there.
TEST_CASE("a lock the system refuses gives the system's reason")
{
    if (test::onWindows()) {
        MESSAGE("skipped: Windows asks nothing of the folder");
        return;
    }
    test::TempDir dir;
    const std::string missing = dir.file("gone");
    FolderLock lock;
    CHECK(lock.lock(missing, 30000) == FolderLock::Failed);
    const std::string &reason = lock.error().systemReason;
    CHECK(lock.error().text() == "Cannot lock \"" + test::nativeSeparators(missing) + "\": " + reason);
    CHECK(reason == std::strerror(ENOENT));
}

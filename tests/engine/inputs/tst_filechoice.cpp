#include "FileChoice.h"
#include "TestSupport.h"
#include "doctest.h"

#include <sstream>

using namespace marovex;

// Shared with the test of marovex_embed's regular expressions. The rows with
// many stars would take minutes if every star were tried at every place.
TEST_CASE("globs match names as the table of cases says")
{
    std::istringstream cases(test::readFile(MAROVEX_SOURCE_DIR "/tests/data/globs.txt"));
    int rows = 0;
    for (std::string line; std::getline(cases, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        const size_t comment = line.find("  # ");
        CAPTURE(line.substr(comment == std::string::npos ? 0 : comment + 4));
        std::istringstream fields(line.substr(0, comment));
        std::string glob, name, matches, more;
        REQUIRE((fields >> glob >> name >> matches));
        REQUIRE_FALSE((fields >> more));
        CHECK(globMatches(glob, name) == (matches == "yes"));
        ++rows;
    }
    CHECK(rows > 20);
}

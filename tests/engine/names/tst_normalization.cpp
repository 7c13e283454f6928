/*
 * Holds normalizedC() against Unicode's data in two passes. The first reads DerivedAge.txt into a
 * table of the code points the engine's tables can know; the second unpacks NormalizationTest.txt
 * and uses that table to pass over lines with newer characters. The table has to be complete
 * before the second pass starts, because the installed data may be newer than the engine's.
 */
#include "TestSupport.h"
#include "doctest.h"
#include "names/Normalization.h"

#include <sstream>
#include <vector>

using namespace marovex;

// Identifiers are made from names in normal form C by the engine's own
// tables (Unicode 14.0). Unicode's conformance test (Debian's unicode-data)
// checks them, on every line whose characters Unicode 14.0 has assigned:
// c2 == NFC(c1) == NFC(c2) == NFC(c3), and c4 == NFC(c4) == NFC(c5).
TEST_CASE("normal form C passes Unicode's own test")
{
    if (test::onWindows()) {
        MESSAGE("skipped: Unicode's test files are read on the build machine");
        return;
    }
    const std::string data = "/usr/share/unicode";
    const std::string ages = test::readFile(data + "/DerivedAge.txt");
    REQUIRE_MESSAGE(ages != "<missing>", "install unicode-data (tools/dev.sh does)");
    // One flag for each code point from 0 to 0x10FFFF; what no accepted age line covers stays
    // false.
    std::vector<bool> assigned(0x110000, false);
    std::istringstream ageLines(ages);
    for (std::string line; std::getline(ageLines, line);) {
        // "0000..001F    ; 1.1 #  [32] ..." or "00A0          ; 1.1 # ..."
        const size_t semicolon = line.find(';');
        if (line.empty() || line[0] == '#' || semicolon == std::string::npos)
            continue;
        unsigned first = 0, last = 0, major = 0, minor = 0;
        const std::string range = line.substr(0, semicolon);
        const size_t dots = range.find("..");
        // stoul stops at the first character that is no hex digit, so "0000..001F" gives 0 here
        // and trailing spaces do no harm.
        first = unsigned(std::stoul(range, nullptr, 16));
        last = dots == std::string::npos ? first : unsigned(std::stoul(range.substr(dots + 2), nullptr, 16));
        std::istringstream version(line.substr(semicolon + 1));
        char dot = 0;
        // Major and minor are packed into one number to compare: 6.3 gives 603 and 14.0 gives
        // 1400, which both pass, while 15.1 gives 1501 and is left out.
        if (!(version >> major >> dot >> minor) || major * 100 + minor > 1400)
            continue;
        for (unsigned c = first; c <= last; ++c)
            assigned[c] = true;
    }

    std::string tests;
    REQUIRE_MESSAGE(test::runIn(".", "bzcat " + data + "/NormalizationTest.txt.bz2", &tests) == 0,
                    "needs bzcat (bzip2) and unicode-data");
    int checked = 0;
    std::istringstream lines(tests);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '@' || line[0] == '#')
            continue;
        std::istringstream columns(line.substr(0, line.find('#')));
        std::vector<std::u32string> c;
        bool known = true;
        // The size is tested before getline, so reading stops at five columns and whatever follows
        // the fifth semicolon is ignored.
        for (std::string column; c.size() < 5 && std::getline(columns, column, ';');) {
            std::istringstream points(column);
            std::u32string text;
            for (std::string point; points >> point;) {
                const unsigned value = unsigned(std::stoul(point, nullptr, 16));
                known = known && assigned[value];
                text.push_back(char32_t(value));
            }
            c.push_back(text);
        }
        if (c.size() < 5 || !known)
            continue;
        ++checked;
        INFO(line);
        // The vector counts from 0, so c[1] is c2 above and c[3] is c4. The inner parentheses are
        // needed because doctest does not take a bare && in a check.
        CHECK((normalizedC(c[0]) == c[1] && normalizedC(c[1]) == c[1] && normalizedC(c[2]) == c[1]
               && normalizedC(c[3]) == c[3] && normalizedC(c[4]) == c[3]));
    }
    // Without this floor the test would pass if the parsing or the age filter dropped nearly every
    // line.
    CHECK(checked > 18000);
}

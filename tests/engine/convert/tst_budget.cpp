/*
 * Checks checkBudgets against one fixed list of files, with a table of limits and the exact error
 * text each should give. The two limits are set separately or together, with -1 for no limit, and
 * the return value, the text and the error kind must agree.
 */
#include "TestSupport.h"
#include "convert/Budget.h"
#include "doctest.h"

using namespace marovex;

TEST_CASE("budgets name the files over them, largest first")
{
    // The sizes add up to 6700, and they are not listed in size order, so the messages show that
    // sorting is done by the check itself.
    const std::vector<StoredFile> files = {{"a.bin", 100}, {"big.png", 5000}, {"c.txt", 700}, {"d", 0}, {"e", 900}};
    struct Case
    {
        const char *name;
        std::int64_t maxSize;
        std::int64_t maxFileSize;
        std::string error; // empty: within the budgets
    };
    const Case cases[] = {
        {"no budgets", -1, -1, ""},
        {"exactly the total", 6700, -1, ""},
        {"exactly the largest", -1, 5000, ""},
        {"zero for an empty file", -1, 0,
         "Cannot embed 4 files: they are over the budget of 0 bytes for one file: \"big.png\" (5000 bytes, 5000 "
         "over), \"e\" (900 bytes, 900 over), \"c.txt\" (700 bytes, 700 over), and 1 more"},
        {"one file over", -1, 4999, "Cannot embed \"big.png\": it is 5000 bytes as stored, 1 over the budget of "
                                    "4999 bytes for one file"},
        {"two files over", -1, 800,
         "Cannot embed 2 files: they are over the budget of 800 bytes for one file: \"big.png\" (5000 bytes, 4200 "
         "over), \"e\" (900 bytes, 100 over)"},
        {"the total over", 6699, -1,
         "Cannot embed the files: they come to 6700 bytes as stored, 1 over the budget of 6699 bytes; the largest: "
         "\"big.png\" (5000 bytes), \"e\" (900 bytes), \"c.txt\" (700 bytes), and 2 more"},
        {"one file's budget is said first", 10, 10,
         "Cannot embed 4 files: they are over the budget of 10 bytes for one file: \"big.png\" (5000 bytes, 4990 "
         "over), \"e\" (900 bytes, 890 over), \"c.txt\" (700 bytes, 690 over), and 1 more"},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        // A new Error for each row, since a row within its budgets expects the text to be empty.
        Error error;
        CHECK(checkBudgets(files, c.maxSize, c.maxFileSize, &error) == c.error.empty());
        CHECK(error.text() == c.error);
        if (!c.error.empty())
            CHECK(error.kind == ErrorKind::Input);
    }
    // With no files, a budget of zero still holds: 0 bytes is not over 0.
    Error error;
    CHECK(checkBudgets({}, 0, 0, &error));
}

/*
 * Holds the stored files of a run against two optional limits and words the error when one is
 * exceeded. checkBudgets tests the files one by one first and their total second, and returns at
 * the first limit broken, so one call reports only one of the two. Files are named from a copy
 * sorted largest first, at most three of them, and listed() joins several into one phrase with a
 * count of the rest.
 */
#include "convert/Budget.h"

#include "Paths.h"

#include <algorithm>

namespace marovex {

namespace {

constexpr size_t kNamed = 3;

// "a, b, c, and 2 more", each part a message of its own so that it
// translates.
Message listed(const std::vector<Message> &items, size_t total)
{
    // items must not be empty: front() is read without a check.
    Message list = items.front();
    for (size_t i = 1; i < items.size(); ++i)
        list = EngineText::tr("%1, %2").arg(std::move(list), items[i]);
    // total counts the named files too: 5 files with 3 of them named end in "and 2 more", while 3
    // of 3 add nothing.
    if (total > items.size())
        list = EngineText::tr("%1, and %2 more").arg(std::move(list), std::to_string(total - items.size()));
    return list;
}

// Sorts its own copy, so the caller's order stays. Files of equal size keep the order they came
// in, which makes the message the same from run to run.
std::vector<StoredFile> largestFirst(std::vector<StoredFile> files)
{
    std::stable_sort(files.begin(), files.end(),
                     [](const StoredFile &a, const StoredFile &b) { return a.size > b.size; });
    return files;
}

} // namespace

bool checkBudgets(const std::vector<StoredFile> &files, std::int64_t maxSize, std::int64_t maxFileSize,
                  Error *error)
{
    // 0 is a real limit, which a file of one byte exceeds; only a negative value turns the check
    // off. A file exactly at the limit passes.
    if (maxFileSize >= 0) {
        std::vector<StoredFile> over;
        for (const StoredFile &file : files) {
            if (file.size > maxFileSize)
                over.push_back(file);
        }
        over = largestFirst(std::move(over));
        if (over.size() == 1) {
            *error = Error::input(EngineText::tr("Cannot embed %1: it is %2 bytes as stored, %3 over the budget "
                                                 "of %4 bytes for one file")
                                      .arg(quotedPath(over[0].path), std::to_string(over[0].size),
                                           std::to_string(over[0].size - maxFileSize), std::to_string(maxFileSize)));
            return false;
        }
        if (!over.empty()) {
            std::vector<Message> items;
            for (size_t i = 0; i < over.size() && i < kNamed; ++i) {
                items.push_back(EngineText::tr("%1 (%2 bytes, %3 over)")
                                    .arg(quotedPath(over[i].path), std::to_string(over[i].size),
                                         std::to_string(over[i].size - maxFileSize)));
            }
            *error = Error::input(EngineText::tr("Cannot embed %1 files: they are over the budget of %2 bytes for "
                                                 "one file: %3")
                                      .arg(std::to_string(over.size()), std::to_string(maxFileSize),
                                           listed(items, over.size())));
            return false;
        }
    }
    if (maxSize >= 0) {
        std::int64_t total = 0;
        for (const StoredFile &file : files)
            total += file.size;
        // The limit is not negative here, so a larger total means there is at least one file, and
        // listed() gets the non-empty list it needs.
        if (total > maxSize) {
            const std::vector<StoredFile> largest = largestFirst(files);
            std::vector<Message> items;
            for (size_t i = 0; i < largest.size() && i < kNamed; ++i) {
                items.push_back(EngineText::tr("%1 (%2 bytes)")
                                    .arg(quotedPath(largest[i].path), std::to_string(largest[i].size)));
            }
            *error = Error::input(EngineText::tr("Cannot embed the files: they come to %1 bytes as stored, %2 over "
                                                 "the budget of %3 bytes; the largest: %4")
                                      .arg(std::to_string(total), std::to_string(total - maxSize),
                                           std::to_string(maxSize), listed(items, largest.size())));
            return false;
        }
    }
    return true;
}

} // namespace marovex

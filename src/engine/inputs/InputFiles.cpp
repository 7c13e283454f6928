/*
 * Turns the given inputs into a flat list of files, walking folders recursively in a fixed order.
 * When the caller passes a folder list, each walked folder is recorded with a digest of its entry
 * names, which unchangedSinceWalked() later compares with a fresh listing. Results are appended to
 * the caller's vectors as they are found, so a failed walk leaves there what came before it.
 */
#include "InputFiles.h"

#include "Naming.h"
#include "Paths.h"
#include "inputs/ContentDigest.h"
#include "system/FileSystem.h"

#include <algorithm>
#include <set>

namespace marovex {

namespace {

std::uint64_t listingDigest(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    ContentDigest digest;
    // The '\0' keeps names apart: without it "ab", "c" and "a", "bc" would give the same digest.
    // Sorting first makes the order of the system's listing irrelevant.
    for (const std::string &name : names)
        digest.add(reinterpret_cast<const unsigned char *>(name.c_str()), std::int64_t(name.size()) + 1); // with its '\0'
    return digest.value();
}

bool isHidden(const std::string &name)
{
    return !name.empty() && name[0] == '.';
}

// Covers the names of whatever the folder lists, even entries that are neither file nor folder,
// but no types or contents: editing a file in place does not change the digest.
std::uint64_t listingDigest(std::vector<FolderEntry> listed, bool hidden)
{
    std::vector<std::string> names;
    names.reserve(listed.size());
    for (FolderEntry &entry : listed) {
        if (hidden || !isHidden(entry.name))
            names.push_back(std::move(entry.name));
    }
    return listingDigest(std::move(names));
}

class FolderWalk
{
public:
    FolderWalk(const FileChoice &choice, std::vector<InputFile> *files, std::vector<WalkedFolder> *folders)
        : m_choice(choice)
        , m_files(files)
        , m_folders(folders)
    {
    }

    // Walking "src" with an empty prefix and meeting the folder "a" calls walk("src/a", "a/"), so
    // a file b.c in there gets the path "src/a/b.c" and the name "a/b.c".
    bool walk(const std::string &folder, const std::string &prefix)
    {
        // Keyed by the folder's identity, not its resolved path, which the
        // system cannot give for a folder whose full path exceeds PATH_MAX.
        std::string key;
        int errorCode = 0;
        if (!fileKey(folder, &key, &errorCode)) {
            m_error = Error::fromSystem(ErrorKind::Input, EngineText::tr("Cannot read the folder %1: %2"), folder,
                                        errorCode);
            return false;
        }
        // A folder met before counts as success and adds nothing, which also ends a walk that
        // leads back into a folder above it.
        if (!m_seen.insert(key).second)
            return true;
        std::vector<FolderEntry> listed;
        if (!listFolder(folder, &listed, &errorCode)) {
            m_error = Error::fromSystem(ErrorKind::Input, EngineText::tr("Cannot read the folder %1: %2"), folder,
                                        errorCode);
            return false;
        }

        struct Entry
        {
            std::string key;
            // Points into listed, which must stay untouched until the loop over the entries is
            // done.
            const FolderEntry *entry;
        };
        std::vector<Entry> entries;
        entries.reserve(listed.size());
        for (const FolderEntry &entry : listed) {
            if (!m_choice.hidden && isHidden(entry.name))
                continue;
            // A folder's name sorts as if followed by "/", so that walking
            // in this order gives the files in byte-wise order of their
            // whole relative names ("a.txt" before "a/b").
            if (entry.type == FileType::Folder)
                entries.push_back({entry.name + '/', &entry});
            else if (entry.type == FileType::File)
                entries.push_back({entry.name, &entry});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
        // A folder comes before those under it; its digest is taken once its
        // names are no longer needed.
        const size_t slot = m_folders ? m_folders->size() : 0;
        if (m_folders)
            m_folders->push_back({folder, 0, m_choice.hidden});

        for (const Entry &entry : entries) {
            const std::string path = joinPath(folder, entry.entry->name);
            const std::string name = prefix + entry.entry->name;
            // An excluded folder is not entered at all, so the files under it are never offered to
            // takes().
            if (entry.entry->type == FileType::Folder) {
                if (!m_choice.excludesFolder(name) && !walk(path, name + '/'))
                    return false;
            } else if (m_choice.takes(name)) {
                m_files->push_back({path, name, true});
            }
        }
        // Found again by index, as the walks below may have grown the vector and moved its
        // elements. Moving listed empties the names that entries point to, so this has to follow
        // the loop.
        if (m_folders)
            (*m_folders)[slot].listing = listingDigest(std::move(listed), m_choice.hidden);
        return true;
    }

    const Error &error() const { return m_error; }

private:
    const FileChoice &m_choice;
    std::vector<InputFile> *m_files;
    std::vector<WalkedFolder> *m_folders;
    // Kept across the walk() calls for all inputs, so a folder given twice, or lying inside
    // another input, is walked once.
    std::set<std::string> m_seen;
    Error m_error;
};

} // namespace

std::uint64_t folderListing(const std::string &folder, bool hidden)
{
    std::vector<FolderEntry> listed;
    int errorCode = 0;
    listFolder(folder, &listed, &errorCode);
    return listingDigest(std::move(listed), hidden);
}

bool unchangedSinceWalked(const WalkedFolder &folder)
{
    return folderListing(folder.path, folder.hidden) == folder.listing;
}

bool findInputFiles(const std::vector<std::string> &inputs, std::vector<InputFile> *files,
                    std::vector<WalkedFolder> *folders, Error *error, const FileChoice &choice)
{
    FolderWalk walk(choice, files, folders);
    for (const std::string &input : inputs) {
        // What is not a folder is taken as given, without asking choice or checking that it
        // exists.
        if (input.empty() || !isFolder(input)) {
            files->push_back({input, displayName(input), false});
            continue;
        }
        // A trailing "/" would double in the paths below.
        std::string folder = input;
        // "src//" becomes "src", while "/" alone stays as it is.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (!walk.walk(folder, std::string())) {
            if (error)
                *error = walk.error();
            return false;
        }
    }
    return true;
}

} // namespace marovex

#include "output/StagedFile.h"

#include "system/FileSystem.h"
#include "system/WindowsText.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace marovex {

// A live run's file is open without sharing deletion, so only files that
// killed runs left can be deleted.
void StagedFile::removeAbandoned(const std::string &folder)
{
    deleteRunFiles(folder, [](const std::string &name) { return isRunName(name, ".tmp"); });
}

// A rename replaces a link itself, not the file it points at; opened, the
// link leads to that file. (Wine shows the POSIX links it maps as plain
// files, which only this finds too.) A dangling link, which cannot be
// opened, is replaced.
std::string resolvedPath(const std::string &path)
{
    const std::string canonical = canonicalPath(path);
    return canonical.empty() ? path : canonical;
}

struct StagedFile::Private
{
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string name;
};

StagedFile::StagedFile(const std::string &path)
    : m_path(path)
    , m_target(resolvedPath(path))
    , d(new Private)
{
}

StagedFile::~StagedFile()
{
    if (d->file != INVALID_HANDLE_VALUE)
        ::CloseHandle(d->file);
    if (!d->name.empty())
        ::DeleteFileW(nativePath(d->name).c_str());
}

bool StagedFile::open()
{
    const std::string folder = absoluteFolder(m_target);
    for (int attempt = 0; d->file == INVALID_HANDLE_VALUE; ++attempt) {
        const std::string name = hiddenName(folder);
        // Shared with nobody, so another run's cleanup cannot delete it; with
        // DELETE, so commit() renames it through this handle.
        d->file = ::CreateFileW(nativePath(name).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (d->file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS || attempt == 100)
                return fail(int(error));
            continue;
        }
        d->name = name;
    }
    return true;
}

bool StagedFile::writeOut(const char *data, size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        const DWORD piece = size > 0x40000000 ? 0x40000000 : DWORD(size);
        if (!::WriteFile(d->file, data, piece, &written, nullptr))
            return fail(int(::GetLastError()));
        data += written;
        size -= written;
    }
    return true;
}

bool StagedFile::sync()
{
    return flush() && (::FlushFileBuffers(d->file) || fail(int(::GetLastError())));
}

// Renamed through its own handle: closed first, the file could be taken
// for a killed run's by another run cleaning up, before it is moved.
bool StagedFile::commit()
{
    if (!flush())
        return false;
    // The NT form of the "\\?\" path, as the rename takes it.
    std::wstring target = nativePath(m_target);
    target.replace(0, 4, L"\\??\\");
    const size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto *rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = DWORD(nameBytes);
    std::memcpy(rename->FileName, target.c_str(), nameBytes);
    // A read-only file cannot be replaced; its replacement is read-only too,
    // as a file's permissions carry over on POSIX.
    const std::wstring native = nativePath(m_target);
    const DWORD attributes = ::GetFileAttributesW(native.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly && !::SetFileAttributesW(native.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY)))
        return fail(int(::GetLastError()));
    // A file that anyone has open, if only for a moment (a virus scanner,
    // the indexer, another run looking at what the output is), cannot be
    // replaced: the rename is tried again for about two seconds.
    bool renamed = false;
    DWORD error = 0;
    for (DWORD pause = 1; !renamed; pause *= 2) {
        renamed = ::SetFileInformationByHandle(d->file, FileRenameInfo, rename, DWORD(buffer.size()));
        error = renamed ? 0 : ::GetLastError();
        if (renamed || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || pause > 1024)
            break;
        ::Sleep(pause);
    }
    if (!renamed) {
        if (readOnly)
            ::SetFileAttributesW(native.c_str(), attributes);
        return fail(int(error));
    }
    if (readOnly) {
        FILE_BASIC_INFO basic = {};
        basic.FileAttributes = FILE_ATTRIBUTE_READONLY;
        ::SetFileInformationByHandle(d->file, FileBasicInfo, &basic, sizeof basic);
    }
    d->name.clear();
    ::CloseHandle(d->file);
    d->file = INVALID_HANDLE_VALUE;
    return true;
}

std::intptr_t StagedFile::handle() const
{
    return reinterpret_cast<std::intptr_t>(d->file);
}

} // namespace marovex

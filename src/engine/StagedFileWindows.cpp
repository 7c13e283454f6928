#include "StagedFile.h"

#include "FileSystem.h"
#include "WindowsText.h"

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
    if (!::SetFileInformationByHandle(d->file, FileRenameInfo, rename, DWORD(buffer.size())))
        return fail(int(::GetLastError()));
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

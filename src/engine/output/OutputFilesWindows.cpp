#include "output/OutputFiles.h"

#include "output/StagedFile.h"
#include "system/FileSystem.h"
#include "system/WindowsText.h"

#include <windows.h>

#include <cstdio>

namespace marovex {

// Windows makes renames durable by itself, and has no call for folders.
void syncFolder(const std::string &)
{
}

void startWriteBack(std::intptr_t, std::int64_t, std::int64_t)
{
}

namespace {

// A backup's last two digits are a check of the six before them, so that a
// user's file that merely looks like one (".marovex-12345678.bak") is told
// apart and kept: the cleanup deletes only names that a run made.
unsigned backupCheck(unsigned random)
{
    return ((random * 2654435761u) >> 24) & 0xFFu;
}

bool isBackupName(const std::string &name)
{
    if (!StagedFile::isRunName(name, ".bak"))
        return false;
    const unsigned digits = unsigned(std::stoul(name.substr(9, 8), nullptr, 16));
    return (digits & 0xFFu) == backupCheck(digits >> 8);
}

} // namespace

PreviousContent::~PreviousContent()
{
    if (!m_backup.empty())
        ::DeleteFileW(nativePath(m_backup).c_str());
}

bool PreviousContent::keep(const std::string &path, int *errorCode)
{
    const std::string folder = absoluteFolder(path);
    // A hard link shares the read-only flag, which would keep the backup
    // from being deleted: such a file is kept as a copy, without the flag.
    const DWORD attributes = ::GetFileAttributesW(nativePath(path).c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned random = (::GetTickCount() * 2654435761u + unsigned(attempt)) & 0xFFFFFFu;
        char name[32];
        std::snprintf(name, sizeof name, ".marovex-%06x%02x.bak", random, backupCheck(random));
        const std::string backup = joinPath(folder, name);
        if ((!readOnly && ::CreateHardLinkW(nativePath(backup).c_str(), nativePath(path).c_str(), nullptr))
            || ::CopyFileW(nativePath(path).c_str(), nativePath(backup).c_str(), TRUE)) {
            m_backup = backup;
            m_kept = true;
            const DWORD copied = ::GetFileAttributesW(nativePath(backup).c_str());
            if (copied != INVALID_FILE_ATTRIBUTES && (copied & FILE_ATTRIBUTE_READONLY))
                ::SetFileAttributesW(nativePath(backup).c_str(), copied & ~DWORD(FILE_ATTRIBUTE_READONLY));
            return true;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            *errorCode = int(error);
            return false;
        }
    }
    *errorCode = ERROR_FILE_EXISTS;
    return false;
}

// Back where the replacement went (through a link), with the read-only
// flag that the replacement took over from it.
bool PreviousContent::putBack(const std::string &path, int *errorCode)
{
    const std::wstring target = nativePath(resolvedPath(path));
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly)
        ::SetFileAttributesW(target.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    const bool moved =
        ::MoveFileExW(nativePath(m_backup).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    const DWORD error = moved ? 0 : ::GetLastError();
    if (readOnly)
        ::SetFileAttributesW(target.c_str(), attributes);
    if (!moved) {
        *errorCode = int(error);
        return false;
    }
    m_backup.clear();
    return true;
}

void removeAbandonedBackups(const std::string &folder)
{
    deleteRunFiles(folder, isBackupName);
}

bool removeFile(const std::string &path, int *errorCode)
{
    if (::DeleteFileW(nativePath(path).c_str()))
        return true;
    *errorCode = int(::GetLastError());
    return false;
}

} // namespace marovex

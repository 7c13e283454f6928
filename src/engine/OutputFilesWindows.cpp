#include "OutputFiles.h"

#include "WindowsText.h"

#include <windows.h>

namespace marovex {

// Windows makes renames durable by itself, and has no call for folders.
void syncFolder(const std::string &)
{
}

void startWriteBack(std::intptr_t, std::int64_t, std::int64_t)
{
}

PreviousContent::~PreviousContent()
{
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

// Windows lets a file be replaced while it is open only when every handle
// to it allows deleting.
bool PreviousContent::open(const std::string &path, int *errorCode)
{
    const HANDLE file = ::CreateFileW(nativePath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *errorCode = int(::GetLastError());
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool PreviousContent::rewind(int *errorCode)
{
    LARGE_INTEGER start = {};
    if (::SetFilePointerEx(reinterpret_cast<HANDLE>(m_handle), start, nullptr, FILE_BEGIN))
        return true;
    *errorCode = int(::GetLastError());
    return false;
}

std::int64_t PreviousContent::read(char *buffer, std::int64_t capacity, int *errorCode)
{
    DWORD got = 0;
    if (::ReadFile(reinterpret_cast<HANDLE>(m_handle), buffer, DWORD(capacity), &got, nullptr))
        return got;
    *errorCode = int(::GetLastError());
    return -1;
}

bool removeFile(const std::string &path, int *errorCode)
{
    if (::DeleteFileW(nativePath(path).c_str()))
        return true;
    *errorCode = int(::GetLastError());
    return false;
}

} // namespace marovex

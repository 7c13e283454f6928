/*
 * Opens and reads an input through Win32 calls. open() stores the handle in m_handle only after
 * the type and size checks have passed, and the destructor closes it. The value -1, the same as
 * INVALID_HANDLE_VALUE, stands for no open file.
 */
#include "inputs/InputReader.h"

#include "Paths.h"
#include "system/FileSystem.h"
#include "system/WindowsText.h"

#include <windows.h>

namespace marovex {

InputReader::~InputReader()
{
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

// Windows has no FIFOs in the file system; a folder is refused before
// opening, a device after.
bool InputReader::open(const std::string &path, Error *error)
{
    m_path = path;
    // CreateFileW would refuse a folder as "access denied", so asking first gives the clearer
    // reason.
    if (isFolder(path)) {
        *error = {ErrorKind::Input, EngineText::tr("Cannot read %1: it is a folder").arg(quotedPath(path)), {}};
        return false;
    }
    // Sharing all three kinds of access lets other programs write, rename or delete the file while
    // it is being read.
    const HANDLE file = ::CreateFileW(nativePath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = systemRefusal(EngineText::tr("Cannot open %1: %2"), path, int(::GetLastError()));
        return false;
    }
    LARGE_INTEGER size;
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        *error = {ErrorKind::Input, EngineText::tr("Cannot read %1: it is not a regular file").arg(quotedPath(path)),
                  {}};
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    m_size = size.QuadPart;
    return true;
}

std::int64_t InputReader::readSome(char *buffer, std::int64_t capacity, int *errorCode)
{
    DWORD got = 0;
    // ReadFile counts in a DWORD, so one call asks for at most 1 GiB; read() calls again for the
    // rest.
    const DWORD piece = capacity > 0x40000000 ? 0x40000000 : DWORD(capacity);
    if (::ReadFile(reinterpret_cast<HANDLE>(m_handle), buffer, piece, &got, nullptr))
        return std::int64_t(got);
    *errorCode = int(::GetLastError());
    return -1;
}

} // namespace marovex

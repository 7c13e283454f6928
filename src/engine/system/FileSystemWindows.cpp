/*
 * Implements the engine's file system functions on the wide Win32 API. Inside the engine, paths
 * are UTF-8 with "/"; nativePath() makes them absolute, widens them and adds the prefix for a
 * system call, and enginePath() undoes this for paths the system returns. absolutePath() uses
 * rootLength() to tell the kinds of relative path apart and ends in cleanPath(). Failures come
 * back as GetLastError() values, which systemReason() can turn into text. Both locale functions
 * return their text unchanged.
 */
#include "system/FileSystem.h"
#include "system/WindowsText.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace marovex {

std::wstring widened(const std::string &text)
{
    if (text.empty())
        return {};
    // The first call only measures. Given an explicit byte count, the API adds no terminator, so
    // the string gets exactly the size the second call fills. Empty text has returned already,
    // because the API takes a length of 0 as an error.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], length);
    return wide;
}

std::string narrowed(const std::wstring &text)
{
    if (text.empty())
        return {};
    // Measured and then filled, as in widened().
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &narrow[0], length, nullptr, nullptr);
    return narrow;
}

// Every path goes to the system absolute and in the "\\?\" form, which
// takes paths of up to 32,767 characters instead of MAX_PATH (260) and
// every name NTFS takes, whatever the long-path setting of the machine. A
// share ("\\server\share") takes the form's "UNC\"; a path given in the
// form already goes as it is.
std::wstring nativePath(const std::string &path)
{
    // The path has to be absolute and cleaned first, because the "\\?\" form switches off the
    // system's own handling of "/", "." and "..": "C:/a/../b" must arrive as "\\?\C:\b".
    std::wstring wide = widened(absolutePath(path));
    for (wchar_t &c : wide) {
        if (c == L'/')
            c = L'\\';
    }
    if (wide.compare(0, 4, L"\\\\?\\") == 0 || wide.compare(0, 4, L"\\\\.\\") == 0)
        return wide;
    // Dropping one of the two leading backslashes joins the share to the prefix: "\\server\share"
    // becomes "\\?\UNC\server\share".
    if (wide.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC" + wide.substr(1);
    return L"\\\\?\\" + wide;
}

void deleteRunFiles(const std::string &folder, bool (*isOurs)(const std::string &name))
{
    const std::wstring native = nativePath(folder) + L"\\";
    WIN32_FIND_DATAW data;
    const HANDLE find = ::FindFirstFileExW((native + L".marovex-*").c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    // FindFirstFileExW() has already filled data with the first match, so the body runs before the
    // listing moves on.
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            && isOurs(narrowed(data.cFileName)))
            ::DeleteFileW((native + data.cFileName).c_str());
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
}

namespace {

// A file or folder opened only to ask about it: no access, shared with
// everyone, links followed.
HANDLE openToInspect(const std::string &path)
{
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW() open a folder. With no access asked
    // for, a file that another program holds open can usually still be inspected.
    return ::CreateFileW(nativePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// What the system gives back in the "\\?\" form, as the engine spells it.
std::string enginePath(std::wstring native)
{
    // The UNC form is tested first, since the shorter prefix matches it too. Erasing six
    // characters from position 2 turns "\\?\UNC\server\share" into "\\server\share".
    if (native.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        native.erase(2, 6);
    else if (native.compare(0, 4, L"\\\\?\\") == 0)
        native.erase(0, 4);
    return fromNativeSeparators(narrowed(native));
}

// The length of "name/" at start, or up to the end where there is no "/".
size_t namePartLength(const std::string &path, size_t start)
{
    const size_t slash = path.find('/', start);
    return slash == std::string::npos ? path.size() - start : slash + 1 - start;
}

bool isDrive(const std::string &path, size_t at)
{
    // Setting bit 0x20 turns "C" (0x43) into "c" (0x63), so one range check covers both cases.
    // Past the end of the path the letter is 0 and the check fails.
    const char letter = at < path.size() ? char(path[at] | 0x20) : 0;
    return letter >= 'a' && letter <= 'z' && at + 1 < path.size() && path[at + 1] == ':';
}

} // namespace

FileStatus fileStatus(const std::string &path)
{
    FileStatus status;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(nativePath(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = ::GetLastError();
        // A missing file, or a missing folder on the way to it, is an ordinary answer and not an
        // error.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            status.error = int(error);
        return status;
    }
    status.type = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileType::Folder : FileType::File;
    // The high half is widened before the shift, because a 32-bit value cannot be shifted by 32. A
    // high half of 1 and a low half of 5 give 4294967301.
    status.size = (std::int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return status;
}

// Links and junctions resolved, as the file is opened.
std::string canonicalPath(const std::string &path)
{
    const HANDLE file = openToInspect(path);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    // Room for the longest path in the "\\?\" form and its terminator.
    std::wstring full(32768, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(file, &full[0], DWORD(full.size()), FILE_NAME_NORMALIZED);
    ::CloseHandle(file);
    // Wine gives no final path beyond MAX_PATH; the file exists, and its
    // absolute path names it.
    if (length == 0 || length >= full.size())
        return absolutePath(path);
    full.resize(length);
    return enginePath(full);
}

// The key joins the volume's serial number and the file's 64-bit index, since an index is unique
// only on its own volume. It stays the same whichever link or spelling led to the file.
bool fileKey(const std::string &path, std::string *key, int *errorCode)
{
    const HANDLE file = openToInspect(path);
    if (file == INVALID_HANDLE_VALUE) {
        *errorCode = int(::GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = ::GetFileInformationByHandle(file, &information);
    if (!known)
        *errorCode = int(::GetLastError());
    ::CloseHandle(file);
    if (!known)
        return false;
    *key = std::to_string(information.dwVolumeSerialNumber) + ':'
        + std::to_string((std::uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow);
    return true;
}

std::string currentFolder()
{
    // Called without a buffer, the function returns the size including the terminator; the second
    // call returns the length without it, which trims the string.
    const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(length, L'\0');
    folder.resize(::GetCurrentDirectoryW(length, &folder[0]));
    return enginePath(folder);
}

bool isAbsolutePath(const std::string &path)
{
    // "C:/x" and "//server/share" are absolute. "C:x" and "/x" are not, because they still depend
    // on a current folder or drive.
    return (isDrive(path, 0) && path.size() >= 3 && path[2] == '/') || path.compare(0, 2, "//") == 0;
}

size_t rootLength(const std::string &path)
{
    if (path.compare(0, 4, "//?/") == 0 || path.compare(0, 4, "//./") == 0) {
        // "//?/C:/", "//?/UNC/server/share/", "//?/Volume{...}/"
        if (path.compare(4, 4, "UNC/") == 0) {
            // For "//?/UNC/server/share/x", 8 plus "server/" (7) gives 15, and "share/" (6) makes
            // the root 21 long.
            const size_t server = 8 + namePartLength(path, 8);
            return server + namePartLength(path, server);
        }
        return 4 + namePartLength(path, 4);
    }
    if (path.compare(0, 2, "//") == 0) {
        // For "//server/share/x" this is 2 + 7 = 9, and then 9 + 6 = 15.
        const size_t server = 2 + namePartLength(path, 2);
        return server + namePartLength(path, server);
    }
    if (isDrive(path, 0))
        return path.size() >= 3 && path[2] == '/' ? 3 : 2;
    return !path.empty() && path[0] == '/' ? 1 : 0;
}

// As Windows resolves a path for any program: "/x" on the current folder's
// drive or share, "D:x" in D:'s current folder (which the system keeps per
// drive), the rest against the current folder.
std::string absolutePath(const std::string &path)
{
    if (isAbsolutePath(path))
        return cleanPath(path);
    const size_t root = rootLength(path);
    // A root of length 1 is a lone "/": with the current folder "C:/work", "/x" takes the root
    // "C:/" and becomes "C:/x".
    if (root == 1) {
        const std::string current = currentFolder();
        return cleanPath(current.substr(0, rootLength(current)) + path.substr(1));
    }
    // A root of length 2 is a drive without a slash. Asking for the full path of "D:" alone gives
    // that drive's current folder, so with "D:/src" current, "D:x" becomes "D:/src/x".
    if (root == 2) {
        const std::wstring drive = widened(path.substr(0, 2));
        std::wstring folder(32768, L'\0');
        const DWORD length = ::GetFullPathNameW(drive.c_str(), DWORD(folder.size()), &folder[0], nullptr);
        if (length > 0 && length < folder.size()) {
            folder.resize(length);
            return cleanPath(joinPath(enginePath(folder), path.substr(2)));
        }
        // With no usable answer from the system, the drive's root stands in for its current
        // folder.
        return cleanPath(path.substr(0, 2) + '/' + path.substr(2));
    }
    return cleanPath(joinPath(currentFolder(), path));
}

bool nameKeptAsGiven(const std::string &path)
{
    // The prefix is tested before the last character because names in that form reach the disk as
    // written.
    if (path.compare(0, 4, "//?/") == 0 || path.empty())
        return true;
    return path.back() != '.' && path.back() != ' ';
}

std::string fromNativeSeparators(std::string path)
{
    for (char &c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

std::string toNativeSeparators(std::string path)
{
    for (char &c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

bool namesIgnoreCase()
{
    return true;
}

bool listFolder(const std::string &folder, std::vector<FolderEntry> *entries, int *errorCode)
{
    WIN32_FIND_DATAW data;
    const HANDLE find = ::FindFirstFileW((nativePath(folder) + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        *errorCode = int(::GetLastError());
        return false;
    }
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        FolderEntry entry;
        entry.name = narrowed(name);
        entry.type = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileType::Folder : FileType::File;
        entries->push_back(std::move(entry));
    } while (::FindNextFileW(find, &data));
    // Read before FindClose(), which may replace the code. FindNextFileW() returns false both at
    // the end and on failure, and only this code tells them apart.
    const DWORD error = ::GetLastError();
    ::FindClose(find);
    if (error != ERROR_NO_MORE_FILES) {
        *errorCode = int(error);
        return false;
    }
    return true;
}

bool readWholeFile(const std::string &path, std::string *content, int *errorCode)
{
    const HANDLE file = ::CreateFileW(nativePath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *errorCode = int(::GetLastError());
        return false;
    }
    // As the file is open by now, one that cannot be opened leaves content untouched; a failed
    // read leaves what came before it.
    content->clear();
    char buffer[65536];
    DWORD got = 0;
    bool read = true;
    // A successful read of 0 bytes is the end of the file and leaves read true; only a failed call
    // makes it false.
    while ((read = ::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0)
        content->append(buffer, got);
    if (!read)
        *errorCode = int(::GetLastError());
    ::CloseHandle(file);
    return read;
}

// In the language of the user's settings, as the system says it.
std::string systemReason(int errorCode)
{
    wchar_t *text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in the pointer
    // passed in, hence the cast; LocalFree() releases it. IGNORE_INSERTS leaves places such as
    // "%1" alone, as no values are given for them.
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                              | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, DWORD(errorCode), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    if (length == 0)
        return "error " + std::to_string(errorCode);
    std::wstring reason(text, length);
    ::LocalFree(text);
    // System messages end in a full stop and a line break; without them the reason fits inside a
    // sentence: "Access is denied.\r\n" becomes "Access is denied".
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.'))
        reason.pop_back();
    return narrowed(reason);
}

std::string fromLocaleText(const std::string &text)
{
    return text;
}

std::string toLocaleText(const std::string &utf8)
{
    return utf8;
}

} // namespace marovex

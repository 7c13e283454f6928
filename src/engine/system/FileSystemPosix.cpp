/*
 * Implements the engine's file system and locale text functions on POSIX calls. Status queries,
 * listing and reading go through LongPath, which reaches paths longer than a single call accepts.
 * Failures are handed back as errno values, and systemReason() turns such a value into UTF-8 text.
 * absolutePath() joins a relative path to currentFolder() and leaves the folding to cleanPath().
 * The two locale functions share one test, localeTextIsOther(), so both convert or both pass bytes
 * through.
 */
#include "system/FileSystem.h"

#include "system/LongPathPosix.h"
#include "text/Text.h"
#include "text/Utf8.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

#include <langinfo.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marovex {

namespace {

// Sockets, devices and pipes fall through to Other. Links are not seen here when the mode comes
// from a call that follows them.
FileType typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileType::File;
    if (S_ISDIR(mode))
        return FileType::Folder;
    return FileType::Other;
}

// strerror_r() comes in two kinds: GNU's returns the text, POSIX's fills
// the buffer; overloads take whichever the C library has.
[[maybe_unused]] const char *reasonText(int result, const char *buffer)
{
    // The int result is 0 on success; otherwise the null pointer makes systemReason() fall back to
    // the bare number.
    return result == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char *reasonText(const char *result, const char *)
{
    return result;
}

// Whether the locale's multibyte text needs converting: not for UTF-8, nor
// for the C locale's ASCII, where bytes pass through as every other tool
// passes them. Converting needs wchar_t to hold Unicode code points.
bool localeTextIsOther()
{
#if defined(__STDC_ISO_10646__)
    // The answer follows the locale the process has set; until setlocale() is called, that is the
    // C locale.
    const char *codeset = ::nl_langinfo(CODESET);
    if (!codeset || !*codeset)
        return false;
    for (const char *same : {"UTF-8", "utf-8", "UTF8", "utf8", "ANSI_X3.4-1968", "ASCII", "US-ASCII"}) {
        if (std::strcmp(codeset, same) == 0)
            return false;
    }
    return true;
#else
    return false;
#endif
}

} // namespace

FileStatus fileStatus(const std::string &path)
{
    FileStatus status;
    struct stat info;
    int error = 0;
    if (!LongPath(path).status(&info, &error)) {
        // A missing file is an ordinary answer and carries no error; other failures, such as a
        // folder that may not be searched, are recorded in status.error.
        if (error != ENOENT)
            status.error = error;
        return status;
    }
    status.type = typeOf(info.st_mode);
    status.size = std::int64_t(info.st_size);
    return status;
}

std::string canonicalPath(const std::string &path)
{
    // realpath() with a null buffer allocates as much as the path needs: a
    // deep folder's path is longer than PATH_MAX.
    const std::unique_ptr<char, void (*)(void *)> resolved(::realpath(path.c_str(), nullptr), std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// An inode number is unique only within its device, so both go into the key. The ":" keeps device
// 1 with inode 23 apart from device 12 with inode 3.
bool fileKey(const std::string &path, std::string *key, int *errorCode)
{
    struct stat status;
    if (!LongPath(path).status(&status, errorCode))
        return false;
    *key = std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino);
    return true;
}

std::string currentFolder()
{
    std::string buffer(PATH_MAX, '\0');
    // ERANGE means only that the buffer is too small, so it doubles until the path fits. Other
    // failures, such as a current folder that has been removed, give ".".
    while (!::getcwd(&buffer[0], buffer.size())) {
        if (errno != ERANGE)
            return ".";
        buffer.resize(buffer.size() * 2);
    }
    // getcwd() ends its text with a zero byte; the unused rest of the buffer has to go, or later
    // joins would append after it.
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

bool isAbsolutePath(const std::string &path)
{
    return !path.empty() && path[0] == '/';
}

size_t rootLength(const std::string &path)
{
    return isAbsolutePath(path) ? 1 : 0;
}

std::string absolutePath(const std::string &path)
{
    if (isAbsolutePath(path))
        return cleanPath(path);
    return cleanPath(joinPath(currentFolder(), path));
}

bool nameKeptAsGiven(const std::string &)
{
    return true;
}

std::string fromNativeSeparators(std::string path)
{
    return path;
}

std::string toNativeSeparators(std::string path)
{
    return path;
}

// macOS's usual file systems ignore case (only ASCII is folded here).
bool namesIgnoreCase()
{
#if defined(__APPLE__)
    return true;
#else
    return false;
#endif
}

bool listFolder(const std::string &folder, std::vector<FolderEntry> *entries, int *errorCode)
{
    // The descriptor outlives the temporary LongPath, so from here on this function has to close
    // it.
    const int opened = LongPath(folder).open(O_RDONLY | O_DIRECTORY | O_CLOEXEC, errorCode);
    if (opened < 0)
        return false;
    // Once fdopendir() succeeds, the stream owns the descriptor and closedir() closes both. When
    // it fails, the descriptor is still ours and is closed by hand below.
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::fdopendir(opened), ::closedir);
    if (!dir) {
        *errorCode = errno;
        ::close(opened);
        return false;
    }
    const int descriptor = ::dirfd(dir.get());
    // readdir() returns null both at the end and on failure; only errno tells them apart, so it
    // must be 0 before each call.
    errno = 0;
    while (const dirent *entry = ::readdir(dir.get())) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        FolderEntry listed;
        listed.name = name;
        // The entry's own type where the file system gives it; a link (or a
        // file system that does not say) is looked at, relative to the open
        // folder, so no path grows beyond PATH_MAX.
        struct stat info;
        // A link whose target is gone fails the fstatat() call and stays Other, the default, but
        // is still listed.
        if (entry->d_type == DT_REG)
            listed.type = FileType::File;
        else if (entry->d_type == DT_DIR)
            listed.type = FileType::Folder;
        else if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && ::fstatat(descriptor, name, &info, 0) == 0)
            listed.type = typeOf(info.st_mode);
        entries->push_back(std::move(listed));
        // A failed fstatat() above may have set errno, which would otherwise make the end of the
        // listing look like an error.
        errno = 0;
    }
    if (errno != 0) {
        *errorCode = errno;
        return false;
    }
    return true;
}

bool readWholeFile(const std::string &path, std::string *content, int *errorCode)
{
    const int fd = LongPath(path).open(O_RDONLY | O_CLOEXEC, errorCode);
    if (fd < 0)
        return false;
    // Cleared only after the open succeeds, so a file that cannot be opened leaves content
    // untouched. A read that fails later leaves the part read so far.
    content->clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            content->append(buffer, size_t(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            *errorCode = errno;
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

std::string systemReason(int errorCode)
{
    char buffer[256] = {};
    const char *text = reasonText(::strerror_r(errorCode, buffer, sizeof buffer), buffer);
    return text ? fromLocaleText(text) : "error " + std::to_string(errorCode);
}

std::string fromLocaleText(const std::string &text)
{
    if (!localeTextIsOther())
        return text;
    std::string utf8;
    utf8.reserve(text.size() + text.size() / 2);
    std::mbstate_t state{};
    size_t at = 0;
    while (at < text.size()) {
        wchar_t wide = 0;
        const size_t used = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
        // An invalid sequence (-1) or one cut off by the end of the text (-2) loses nothing: one
        // byte is copied as it is and decoding restarts at the next with a fresh state.
        if (used == size_t(-1) || used == size_t(-2)) {
            utf8 += text[at++];
            state = std::mbstate_t{};
        } else if (used == 0) {
            // mbrtowc() returns 0 for a zero character instead of its length, so the step forward
            // is made by hand.
            utf8 += '\0';
            ++at;
        } else {
            appendUtf8(utf8, char32_t(wide));
            at += used;
        }
    }
    return utf8;
}

std::string toLocaleText(const std::string &utf8)
{
    if (!localeTextIsOther())
        return utf8;
    std::string text;
    text.reserve(utf8.size());
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    forEachCodePoint(utf8, [&](char32_t point, bool valid, size_t offset, size_t length) {
        // The state carries over between characters because some encodings switch character sets
        // with shift sequences.
        const size_t made = valid ? std::wcrtomb(bytes, wchar_t(point), &state) : size_t(-1);
        if (made != size_t(-1)) {
            text.append(bytes, made);
        } else if (!valid) {
            text.append(utf8, offset, length);
        } else {
            text += "\\u";
            for (int shift = point > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
                text += kUpperHexDigits[(point >> shift) & 0xF];
            state = std::mbstate_t{};
        }
    });
    return text;
}

} // namespace marovex

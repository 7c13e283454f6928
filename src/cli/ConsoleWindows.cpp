#include "Console.h"

#include "WideText.h"

#include <windows.h>

#include <shellapi.h>

#include <io.h>

// argv holds the arguments in the ANSI code page, which cannot spell every
// file name; the wide command line can.
std::vector<std::string> programArguments(int, char *[])
{
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(marovex::narrowed(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

// A console shows bytes in its code page, which is rarely UTF-8; a pipe or
// a file gets the UTF-8 bytes.
void writeText(std::FILE *stream, const std::string &text)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
        std::fflush(stream);
        const std::wstring wide = marovex::widened(text);
        DWORD written = 0;
        ::WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stream);
}

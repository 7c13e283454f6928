// Checks at run time that the embedded arrays hold the files' current bytes,
// then prints the greeting.
#include "assets.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

static bool matches(const char *name, const unsigned char *array, unsigned long long length)
{
    std::ifstream file(std::string(ASSET_DIR "/") + name, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that did not open has failbit but not eofbit. Without this check it would pass for an
    // empty file.
    if (!file.good() && !file.eof())
        return false;
    // The array is compared only once the sizes agree; array[length] is the zero byte behind the
    // content.
    return bytes.size() == length && bytes.compare(0, bytes.size(), reinterpret_cast<const char *>(array), length) == 0
        && array[length] == 0;
}

int main()
{
    const bool ok = matches("greeting.txt", _greeting_txt, _greeting_txt_length)
        && matches("icon.png", _icon_png, _icon_png_length);
    std::printf("%s: %s\n", ok ? "embedded" : "MISMATCH", reinterpret_cast<const char *>(_greeting_txt));
    return ok ? 0 : 1;
}

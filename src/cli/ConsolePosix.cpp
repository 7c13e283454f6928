/*
 * Copies argv past its first entry, and writes text converted for the locale, by its converted
 * length.
 */
#include "Console.h"

#include "Paths.h"

std::vector<std::string> programArguments(int argc, char *argv[])
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void writeText(std::FILE *stream, const std::string &text)
{
    const std::string local = marovex::toLocaleText(text);
    std::fwrite(local.data(), 1, local.size(), stream);
}

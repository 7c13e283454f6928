/*
 * Copies argv past the program's name; argc 0 gives an empty list.
 */
#include "Arguments.h"

std::vector<std::string> programArguments(int argc, char *argv[])
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

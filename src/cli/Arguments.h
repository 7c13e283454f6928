#pragma once

#include <string>
#include <vector>

// The program's arguments after its name, as the engine takes paths: the
// bytes given on POSIX; UTF-8 on Windows, from the wide command line, so
// that any name the system takes comes through.
std::vector<std::string> programArguments(int argc, char *argv[]);

#pragma once

#include <cstdio>
#include <string>
#include <vector>

// What marovexc takes from and gives to the system it runs on.

// The program's arguments after its name, as the engine takes paths: the
// bytes given on POSIX; UTF-8 on Windows, from the wide command line, so
// that any name the system takes comes through.
std::vector<std::string> programArguments(int argc, char *argv[]);

// Writes UTF-8 text to stdout or stderr: as it is, in the encoding of the
// caller's locale where that is another (zh_CN.GB18030), or, to a Windows
// console, in the console's own wide characters.
void writeText(std::FILE *stream, const std::string &text);

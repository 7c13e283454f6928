#pragma once

#include <string>

namespace marovex {

// Naming rules. They work on path strings exactly as given: "/" is the only
// separator (a backslash is an ordinary character), and every search for
// "/" or "." finds the last one.

// The header that sits beside the generated source: the output path with the
// last extension of its file name replaced by ".h", or ".h" appended when the
// file name has none. "C:/out/res.c" gives "C:/out/res.h".
std::string headerPath(const std::string &outputPath);

// The input's file name, after the last "/", extension kept:
// "C:/img/logo.png" gives "logo.png".
std::string displayName(const std::string &inputPath);

// A valid C and C++ identifier for the display name: an underscore, then the
// name with every character that cannot stand in an identifier turned into
// "_". ASCII letters, digits and "_" are kept, and so are the non-ASCII
// characters that both C++ (XID_Continue) and C11 (Annex D) take, in Unicode
// normal form C; "." and all other punctuation, spaces, symbols and "$"
// become "_".
// "logo.png" gives "_logo_png", "DejaVuSans-Bold.ttf" "_DejaVuSans_Bold_ttf"
// and "图标.png" "_图标_png". A byte that is not part of valid UTF-8 becomes
// "_x" and its two hex digits: "a\xFF.bin" gives "_a_xFF_bin".
std::string arrayIdentifier(const std::string &displayName);

// The name of the macro that holds an array's length: "<identifier>_length".
std::string lengthMacro(const std::string &identifier);

// The extension of the file name (after its last "."), ASCII letters in
// lower case; empty when there is none: "img/Logo.PNG" gives "png".
std::string lowerCaseExtension(const std::string &path);

// Whether compilers take the output for C++ rather than C, going by its
// extension as GCC and CMake do: ".C" (upper case only), and ".cc", ".cp",
// ".cpp", ".cxx" and ".c++" in any case.
bool isCppOutput(const std::string &outputPath);

} // namespace marovex

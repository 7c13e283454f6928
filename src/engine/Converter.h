#pragma once

#include <QString>
#include <QStringList>

// Naming rules. They work on path strings exactly as given: "/" is the only
// separator (a backslash is an ordinary character), and every search for
// "/" or "." finds the last one.

// The header that sits beside the generated source: the output path with the
// last extension of its file name replaced by ".h", or ".h" appended when the
// file name has none. "C:/out/res.c" gives "C:/out/res.h".
QString headerPath(const QString &outputPath);

// The input's file name, after the last "/", extension kept:
// "C:/img/logo.png" gives "logo.png".
QString displayName(const QString &inputPath);

// An underscore, then the display name with every "." turned into "_":
// "logo.png" gives "_logo_png". Nothing else changes.
QString arrayIdentifier(const QString &displayName);

// Converts every input, in list order, into a `const unsigned char` array of
// its bytes plus one zero byte in outputPath, and an extern declaration and a
// "<identifier>_length" macro in the header beside it (headerPath()).
//
// All or nothing: both files are written to temporary files and replace the
// old ones only when every input has been read and every byte written. On any
// failure the function returns false, neither file is created or changed, and
// errorString (when given) receives a one-line reason naming the file
// concerned. Runs that would overwrite their own inputs, or whose header is
// the output itself, and file names that would break the generated code, are
// refused before anything is touched.
//
// Inputs are streamed in bounded chunks, so memory use does not grow with
// their size. When the output's extension is a C++ one (cpp, cxx, cc, c++),
// the arrays are defined extern so that the header's declarations link.
bool convertFiles(const QStringList &inputs, const QString &outputPath,
                  QString *errorString = nullptr);

#pragma once

#include "Converter.h"
#include "Message.h"

#include <QString>
#include <QStringList>

#include <string>

// Converts every input file, in list order, into a `const unsigned char`
// array of its bytes plus one zero byte in outputPath, and an extern
// declaration and a "<identifier>_length" macro in the header beside it:
// marovex::convert() with its defaults (the array format), for Qt code.
// A folder stands for the files under it. All or nothing: on failure the
// function returns false, nothing is written, and errorString (when given)
// receives the one-line reason, translated (marovex::translated()).
bool convertFiles(const QStringList &inputs, const QString &outputPath, QString *errorString = nullptr);

namespace marovex {

// A path between Qt and the engine: the system's bytes as QFile encodes
// them (UTF-8 on POSIX, where a byte that is not UTF-8 cannot come through
// a QString; UTF-8 on Windows, where every name can).
std::string toPath(const QString &path);
QString fromPath(const std::string &path);

// The message in the language of the installed translations of the
// context "marovex::EngineText", English where there is none; the system's
// own words inside it as the system gave them.
QString translated(const Message &message);

} // namespace marovex

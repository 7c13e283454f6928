#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// How the engine names files in its reasons and tells whether two paths are
// the same file.

// Control characters (C0, DEL and C1): they would break a line of text.
bool isControl(QChar c);

// A path as it appears in a reason: quoted, in native separators, with
// control characters spelt out as \xNN so the reason stays on one line.
QString quotedPath(const QString &path);

// Whether a file name's bytes decode to a QString that encodes back to
// them. Bytes that are not valid in the file name encoding (UTF-8) decode
// to U+FFFD, which names another file or none.
bool decodesExactly(const QByteArray &name);

// A file name's bytes as a message shows them: printable ASCII as it is,
// every other byte as \xNN, never as U+FFFD.
QString spelledOutBytes(const QByteArray &name);

// A key that is equal for two paths exactly when they name the same file:
// the canonical path of a file that exists, the cleaned absolute path of one
// that does not, folded to one case where file names ignore case.
// canonical (when given) receives the canonical path, empty for a file that
// does not exist.
QString fileIdentity(const QString &path, QString *canonical = nullptr);

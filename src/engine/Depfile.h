#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A dependency file in the form Make and Ninja both read:
// "<target>: \
//   <prerequisite> \
//   ...".
// Paths are written so that both read them back exactly: a space as "\ ",
// "#" as "\#", ":" as "\:" and "$" as "$$". A path that one of them cannot
// read back whatever the escaping (a control character, a quote, ";", "|",
// "&", "(", "=", "[", a wildcard, a leading "~", a trailing "\" or ":", and
// "%" in the target) is refused.

// Empty when every path can be written; otherwise a one-line reason naming
// the first path that cannot.
QString depfileRefusal(const QString &target, const QStringList &prerequisites);

// The rule, for paths that depfileRefusal() accepts.
QByteArray depfileRule(const QString &target, const QStringList &prerequisites);

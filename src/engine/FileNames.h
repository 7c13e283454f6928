#pragma once

#include <QString>

// Lists the folder's names once with the system's own call. Returns false
// with *refusal, the system's reason ("Permission denied", "File name too
// long"), when it cannot be listed; QDir would list such a folder as empty.
// Otherwise *undecodable receives the first name, dot entries left out,
// that does not come through QString intact (decodesExactly()), spelt out,
// or stays empty. On Windows names are UTF-16, as QString is, and always
// come through.
bool checkFolderNames(const QString &folder, QString *refusal, QString *undecodable);

// The current folder's path spelt out when it does not come through QString
// intact; empty when it does.
QString undecodableCurrentFolder();

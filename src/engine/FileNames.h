#pragma once

#include <QString>

// Why the folder cannot be listed, in the system's words ("Permission
// denied", "File name too long"); empty when it can be.
QString folderListingRefusal(const QString &folder);

// Whether the system's file names come through QString intact. On POSIX
// systems a name is bytes, and bytes that are not valid in the locale's
// encoding (UTF-8) decode to U+FFFD: such a name cannot be opened again, or
// worse, names another file. On Windows names are UTF-16 and always come
// through.

// The first name in the folder, dot entries left out, that does not come
// through, with its bytes above 0x7F written as \xHH; empty when every name
// does, or when the folder cannot be listed.
QString undecodableName(const QString &folder);

// The current folder's path, written the same way, when it does not come
// through; empty when it does.
QString undecodableCurrentFolder();

#include "FileNames.h"

#include <QFileInfo>

#include <cerrno>

// QDir lists an unreadable folder as empty; that must not pass as one.
QString folderListingRefusal(const QString &folder)
{
    return QFileInfo(folder).isReadable() ? QString() : qt_error_string(EACCES);
}

// Windows names are UTF-16, as QString is.

QString undecodableName(const QString &)
{
    return {};
}

QString undecodableCurrentFolder()
{
    return {};
}

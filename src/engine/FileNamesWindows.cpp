/*
 * Names need no decoding check here, so the folder's readability alone decides, with EACCES as the
 * reason given.
 */
#include "FileNames.h"

#include <QFileInfo>

#include <cerrno>

bool checkFolderNames(const QString &folder, QString *refusal, QString *undecodable)
{
    undecodable->clear();
    if (QFileInfo(folder).isReadable())
        return true;
    *refusal = qt_error_string(EACCES);
    return false;
}

QString undecodableCurrentFolder()
{
    return {};
}

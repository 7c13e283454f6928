#include "FileNames.h"

// Windows names are UTF-16, as QString is.

QString undecodableName(const QString &)
{
    return {};
}

QString undecodableCurrentFolder()
{
    return {};
}

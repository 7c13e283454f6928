#include "InputOpen.h"

#include "EngineText.h"
#include "FilePaths.h"

#include <QFileInfo>

// Windows has no FIFOs in the file system; a folder or a device name is
// refused before opening.
bool openInputFile(const QString &path, QFile *file, QString *reason)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        *reason = EngineText::tr("Cannot read %1: it is a folder").arg(quotedPath(path));
        return false;
    }
    file->setFileName(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered | QIODevice::ExistingOnly)) {
        *reason = EngineText::tr("Cannot open %1: %2").arg(quotedPath(path), file->errorString());
        return false;
    }
    if (file->isSequential()) {
        file->close();
        *reason = EngineText::tr("Cannot read %1: it is not a regular file").arg(quotedPath(path));
        return false;
    }
    return true;
}

#include "FileNames.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

namespace {

bool comesThrough(const QByteArray &bytes)
{
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

// ASCII as it is, every other byte as \xHH: a message shows the name as
// it is on the disk, never as U+FFFD.
QString escaped(const QByteArray &bytes)
{
    QString shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            shown += QLatin1Char(c);
        else
            shown += QLatin1String("\\x") + QString::number(byte, 16).toUpper();
    }
    return shown;
}

} // namespace

// Asked of the system itself: QDir lists an unreadable folder as empty,
// and QFileInfo cannot tell why a folder is unreadable.
QString folderListingRefusal(const QString &folder)
{
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return qt_error_string(errno);
    closedir(dir);
    return {};
}

QString undecodableName(const QString &folder)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(QFile::encodeName(folder).constData()), closedir);
    if (!dir)
        return {};
    while (const dirent *entry = readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith('.') && !comesThrough(name))
            return escaped(name);
    }
    return {};
}

QString undecodableCurrentFolder()
{
    // getcwd() with a growing buffer: a deep folder is longer than PATH_MAX.
    std::vector<char> buffer(PATH_MAX);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    const QByteArray path(buffer.data());
    return comesThrough(path) ? QString() : escaped(path);
}

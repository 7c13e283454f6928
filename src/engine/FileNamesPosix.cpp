/*
 * Reads names as raw bytes from readdir() and getcwd(), before Qt decodes them, so that a name
 * QString would alter can still be reported, spelt out.
 */
#include "FileNames.h"

#include "FilePaths.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

bool checkFolderNames(const QString &folder, QString *refusal, QString *undecodable)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(QFile::encodeName(folder).constData()), closedir);
    if (!dir) {
        *refusal = qt_error_string(errno);
        return false;
    }
    undecodable->clear();
    while (const dirent *entry = readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        // Dot entries are passed over even when they do not decode; the first other name that
        // fails ends the scan.
        if (!name.startsWith('.') && !decodesExactly(name)) {
            *undecodable = spelledOutBytes(name);
            break;
        }
    }
    return true;
}

QString undecodableCurrentFolder()
{
    // getcwd() with a growing buffer: a deep folder is longer than PATH_MAX.
    std::vector<char> buffer(PATH_MAX);
    while (!getcwd(buffer.data(), buffer.size())) {
        // Only ERANGE, a buffer too small, is worth another try; any other error gives an empty
        // result.
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    const QByteArray path(buffer.data());
    return decodesExactly(path) ? QString() : spelledOutBytes(path);
}

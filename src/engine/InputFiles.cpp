/*
 * Expands the inputs into a flat list of files: findInputFiles() passes a named file straight on
 * and sends a folder through FolderWalk, which descends into it recursively. One FolderWalk serves
 * all inputs, so a folder reached twice is walked once. Walked folders can also be recorded with a
 * digest of their names, which unchangedSinceWalked() later takes anew and compares. The two agree
 * only while walk() and folderListing() choose and encode names alike.
 */
#include "InputFiles.h"

#include "ContentDigest.h"
#include "EngineText.h"
#include "FileNames.h"
#include "FilePaths.h"
#include "Naming.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <set>
#include <vector>

namespace {

quint64 listingDigest(std::vector<QByteArray> names)
{
    // The system lists names in no fixed order; sorted, the same names give the same digest.
    std::sort(names.begin(), names.end());
    ContentDigest digest;
    // The '\0' marks where a name ends: without it "ab", "c" and "a", "bc" would feed the digest
    // the same bytes.
    for (const QByteArray &name : names)
        digest.add(reinterpret_cast<const uchar *>(name.constData()), name.size() + 1); // with its '\0'
    return digest.value();
}

class FolderWalk
{
public:
    FolderWalk(QVector<InputFile> *files, QVector<WalkedFolder> *folders)
        : m_files(files)
        , m_folders(folders)
    {
    }

    // Appends the files under folder, named relative to the input: prefix is empty at the top and
    // ends in "/" below, so "site.css" in "css" becomes "css/site.css". On false m_error is set,
    // and the files found so far stay in the list.
    bool walk(const QString &folder, const QString &prefix)
    {
        const QFileInfo info(folder);
        // The canonical path sees through links, so a link back to a parent folder ends here
        // instead of recursing without end.
        if (!m_seen.insert(info.canonicalFilePath()).second)
            return true;
        QString refusal;
        QString undecodable;
        if (!checkFolderNames(folder, &refusal, &undecodable)) {
            m_error = EngineText::tr("Cannot read the folder %1: %2").arg(quotedPath(folder), refusal);
            return false;
        }
        // Such a name would be listed as one that does not exist, and its
        // file silently left out.
        if (!undecodable.isEmpty()) {
            m_error = EngineText::tr("Cannot embed the folder %1: the name \"%2\" in it is not valid UTF-8")
                          .arg(quotedPath(folder), undecodable);
            return false;
        }

        struct Entry
        {
            QByteArray key;
            QFileInfo info;
        };
        std::vector<Entry> entries;
        const QFileInfoList listed = QDir(folder).entryInfoList(
            QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        entries.reserve(size_t(listed.size()));
        std::vector<QByteArray> names;
        names.reserve(size_t(listed.size()));
        for (const QFileInfo &entry : listed) {
            const QString name = entry.fileName();
            if (name.startsWith(QLatin1Char('.')))
                continue;
            // Recorded before the entry's kind is looked at, so a broken link counts in the digest
            // though it is not embedded.
            names.push_back(QFile::encodeName(name));
            // A folder's name sorts as if followed by "/", so that walking
            // in this order gives the files in byte-wise order of their
            // whole relative names ("a.txt" before "a/b").
            if (entry.isDir())
                entries.push_back({(name + QLatin1Char('/')).toUtf8(), entry});
            else if (entry.isFile())
                entries.push_back({name.toUtf8(), entry});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
        // The digest comes from the very listing that is walked below, so a name added after it
        // shows up as a change.
        if (m_folders)
            m_folders->append({folder, listingDigest(std::move(names))});

        for (const Entry &entry : entries) {
            const QString path = folder.endsWith(QLatin1Char('/')) ? folder + entry.info.fileName()
                                                                    : folder + QLatin1Char('/') + entry.info.fileName();
            const QString name = prefix + entry.info.fileName();
            if (entry.info.isDir()) {
                if (!walk(path, name + QLatin1Char('/')))
                    return false;
            } else {
                m_files->append({path, name, true});
            }
        }
        return true;
    }

    QString errorString() const { return m_error; }

private:
    QVector<InputFile> *m_files;
    QVector<WalkedFolder> *m_folders;
    std::set<QString> m_seen;
    QString m_error;
};

} // namespace

quint64 folderListing(const QString &folder)
{
    const QStringList listed = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                          | QDir::NoDotAndDotDot,
                                                      QDir::NoSort);
    std::vector<QByteArray> names;
    names.reserve(size_t(listed.size()));
    for (const QString &name : listed) {
        if (!name.startsWith(QLatin1Char('.')))
            names.push_back(QFile::encodeName(name));
    }
    return listingDigest(std::move(names));
}

bool unchangedSinceWalked(const WalkedFolder &folder)
{
    // Names alone count: a file with new content leaves its folder unchanged, and a walked
    // subfolder has a record of its own.
    return folderListing(folder.path) == folder.listing;
}

bool findInputFiles(const QStringList &inputs, QVector<InputFile> *files, QVector<WalkedFolder> *folders,
                    QString *errorString)
{
    FolderWalk walk(files, folders);
    for (const QString &input : inputs) {
        const QFileInfo info(input);
        // A path that does not exist is passed on as a file too; it does not fail here.
        if (input.isEmpty() || !info.isDir()) {
            files->append({input, displayName(input), false});
            continue;
        }
        // A trailing "/" would double in the paths below.
        QString folder = input;
        // Stops at one character, so that the root "/" does not become empty.
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        if (!walk.walk(folder, QString())) {
            if (errorString)
                *errorString = walk.errorString();
            return false;
        }
    }
    return true;
}

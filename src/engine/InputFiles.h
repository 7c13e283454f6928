#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A file to embed and its name: the name stands in the header's comment
// line and the lookup table, and the array's identifier is made from it.
struct InputFile
{
    QString path;
    QString name;
    // Found under a folder given as an input, rather than named directly.
    bool inFolder = false;
};

// A folder walked, by the path it was reached by, and a digest of the names
// it held when it was listed (folderListing()).
struct WalkedFolder
{
    QString path;
    quint64 listing = 0;
};

// A digest of the names a folder holds now (dot entries left out), in any
// order the system lists them.
quint64 folderListing(const QString &folder);

// Whether the folder still holds the names it held when walked. Its time
// cannot tell: a change in the same few milliseconds leaves it as it was.
bool unchangedSinceWalked(const WalkedFolder &folder);

// Turns the inputs as the user gave them into the files to embed, in order.
// A file stays as it is, named by its file name (displayName()), also when
// that starts with a dot. A folder gives every regular file under it, at any
// depth, named by its path relative to the folder with "/" between folders,
// in byte-wise order of those names; files and folders whose names start
// with "." are skipped, symbolic links are followed, and a folder reached a
// second time (a link loop, or two links to one folder) is walked only once,
// under the name that comes first. An empty folder gives nothing.
//
// folders (when given) receives every folder walked, so a dependency file can
// name them, and a run can tell whether one changed after it was listed: a
// folder's time changes when files are added to it or removed from it.
//
// Returns false, with a one-line reason naming it, for a folder that cannot
// be listed. Inputs that do not exist are passed on for the conversion to
// report.
bool findInputFiles(const QStringList &inputs, QVector<InputFile> *files, QVector<WalkedFolder> *folders,
                    QString *errorString);

#pragma once

// Small file helpers shared by the tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QString>
#include <QtTest>

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Fails the calling test when the file cannot be written whole.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The same bytes for the same seed on every run.
inline QByteArray randomBytes(int count, quint32 seed)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Every entry of a folder, hidden ones included, with what it holds, so a
// test sees any file that was changed, added, removed or replaced by one of
// another kind (a link, a folder, a FIFO or device).
inline QMap<QString, QByteArray> snapshot(const QString &path)
{
    QMap<QString, QByteArray> entries;
    const QFileInfoList infos =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : infos) {
        QByteArray content;
        if (info.isSymLink())
            content = "-> " + QFile::encodeName(info.symLinkTarget());
        else if (info.isDir())
            content = "<folder>";
        else if (info.isFile())
            content = readFile(info.filePath());
        else
            content = "<special>";
        entries.insert(info.fileName(), content);
    }
    return entries;
}

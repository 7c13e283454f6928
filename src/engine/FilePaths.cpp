/*
 * Turns paths and raw names into text for messages, and paths into keys for comparison.
 */
#include "FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

QString quotedPath(const QString &path)
{
    QString shown = QDir::toNativeSeparators(path);
    // Runs from the end, so that an escape, longer than the character it replaces, does not shift
    // the indices still to be visited.
    for (int i = shown.size() - 1; i >= 0; --i) {
        if (isControl(shown.at(i))) {
            shown.replace(i, 1, QLatin1String("\\x")
                              + QString::number(shown.at(i).unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0')));
        }
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

bool decodesExactly(const QByteArray &name)
{
    // A byte that does not decode is lost in the QString, so encoding back gives other bytes.
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

QString spelledOutBytes(const QByteArray &name)
{
    QString shown;
    for (const char byte : name) {
        // Unsigned, as a plain char may be negative: byte 0xE9 has to compare as 233 and come out
        // as \xE9.
        const auto value = uchar(byte);
        if (value >= 0x20 && value < 0x7F)
            shown += QLatin1Char(byte);
        else
            shown += QLatin1String("\\x") + QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return shown;
}

QString fileIdentity(const QString &path, QString *canonicalPath)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (canonicalPath)
        *canonicalPath = canonical;
    const QString identity = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // Only the key is folded; *canonicalPath above keeps the case it was given.
    return identity.toCaseFolded();
#else
    return identity;
#endif
}

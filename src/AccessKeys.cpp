/*
 * Inserts the access key in brackets ahead of at most one trailing colon or ellipsis, unless the
 * text already marks its own key.
 */
#include "AccessKeys.h"

#include <QStringList>

QString withAccessKey(const QString &text, QChar letter)
{
    // A translation's own "&", not one written as "&&" for itself.
    if (QString(text).remove(QStringLiteral("&&")).contains(QLatin1Char('&')))
        return text;
    int end = text.size();
    for (const QString &tail : {QStringLiteral("..."), QStringLiteral("…"), QStringLiteral("："), QStringLiteral(":")}) {
        if (text.endsWith(tail)) {
            end -= tail.size();
            break;
        }
    }
    // "浏览..." with B: end is 5 - 3 = 2, giving "浏览(&B)...".
    return text.left(end) + QStringLiteral("(&") + letter + QLatin1Char(')') + text.mid(end);
}

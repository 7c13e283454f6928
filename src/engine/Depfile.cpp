/*
 * Turns a target and its prerequisites into one dependency rule, or gives the reason why a path
 * cannot go in it. Both entry points walk the paths through the same escape(): depfileRefusal()
 * discards the text and keeps the problem, depfileRule() keeps the text and ignores the result. So
 * depfileRefusal() has to accept the same paths first. No state is kept between calls.
 */
#include "Depfile.h"

#include "EngineText.h"
#include "FilePaths.h"

namespace {

// Characters both read as themselves, found by running GNU make 4.3 and
// Ninja 1.11 on each: Ninja ends a path at the others; Make treats "(" as
// an archive member, "=" as a variable, "[" as a wildcard.
bool isPlain(QChar c)
{
    // Tested per UTF-16 unit, so both halves of a surrogate pair pass.
    if (c.unicode() >= 0x80)
        return true;
    if (c.isLetterOrNumber())
        return true;
    static const QString plain = QStringLiteral("+,/_.~{}%@!-");
    return plain.contains(c);
}

// Appends the escaped path to out, or returns false with *problem set.
bool escape(const QString &path, bool isTarget, QString &out, QString *problem)
{
    int backslashes = 0; // directly before the current character
    for (int i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        const bool last = i + 1 == path.size();
        if (c == QLatin1Char('\\')) {
            if (last) {
                *problem = EngineText::tr("it ends in '\\'");
                return false;
            }
            ++backslashes;
            out += c;
            continue;
        }
        // Saved before the reset, so a run of backslashes counts only for the character right
        // after it.
        const int precedingBackslashes = backslashes;
        backslashes = 0;

        // The run itself is already in out, so adding it again doubles it: one backslash and a
        // space become three backslashes and a space.
        if (c == QLatin1Char(' ')) {
            // Both halve a run of backslashes before an escaped space.
            out += QString(precedingBackslashes, QLatin1Char('\\')) + QLatin1String("\\ ");
        } else if (c == QLatin1Char('$')) {
            out += QLatin1String("$$");
        } else if (c == QLatin1Char('#') || c == QLatin1Char(':')) {
            if (precedingBackslashes > 0) {
                *problem = EngineText::tr("it holds '\\%1'").arg(c);
                return false;
            }
            if (c == QLatin1Char(':') && last) {
                *problem = EngineText::tr("it ends in ':'");
                return false;
            }
            out += QLatin1Char('\\') + c;
        } else if (c == QLatin1Char('~') && i == 0) {
            *problem = EngineText::tr("it starts with '~'");
            return false;
        } else if (c == QLatin1Char('%') && isTarget) {
            *problem = EngineText::tr("'%' would make it a pattern");
            return false;
        } else if (isPlain(c)) {
            // isPlain() accepts '~' and '%' too, so the branches refusing them must come before
            // this one.
            out += c;
        } else if (isControl(c)) {
            *problem = EngineText::tr("it holds the control character U+%1")
                           .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
            return false;
        } else {
            *problem = EngineText::tr("it holds '%1'").arg(c);
            return false;
        }
    }
    return true;
}

QString refusal(const QString &path, const QString &problem)
{
    return EngineText::tr("Cannot list %1 in the dependency file: %2, which Make and Ninja "
                          "cannot both read back")
        .arg(quotedPath(path), problem);
}

} // namespace

QString depfileRefusal(const QString &target, const QStringList &prerequisites)
{
    QString problem;
    // Collects the escaped text of all the paths, which nobody reads.
    QString unused;
    if (!escape(target, true, unused, &problem))
        return refusal(target, problem);
    for (const QString &path : prerequisites) {
        if (!escape(path, false, unused, &problem))
            return refusal(path, problem);
    }
    return {};
}

QByteArray depfileRule(const QString &target, const QStringList &prerequisites)
{
    QString problem;
    QString rule;
    // A path that escape() refuses would be left cut off at the offending character.
    escape(target, true, rule, &problem);
    rule += QLatin1Char(':');
    for (const QString &path : prerequisites) {
        // Written before each prerequisite, so the last line carries no continuation; with no
        // prerequisites the rule is just "target:" and a newline.
        rule += QLatin1String(" \\\n  ");
        escape(path, false, rule, &problem);
    }
    rule += QLatin1Char('\n');
    return rule.toUtf8();
}

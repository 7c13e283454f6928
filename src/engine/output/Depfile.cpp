/*
 * Turns a target and its prerequisites into one escaped rule, through a single routine, escape(),
 * that serves two callers. checkDepfilePaths() runs it for its verdict and drops the text;
 * depfileRule() runs it for the text and drops the verdict. The check therefore has to come first:
 * a path refused midway would leave the rule with only the part escaped so far.
 */
#include "output/Depfile.h"

#include "Paths.h"
#include "text/Text.h"
#include "text/Utf8.h"

#include <cstring>

namespace marovex {

namespace {

// Characters both read as themselves, found by running GNU make 4.3 and
// Ninja 1.11 on each: Ninja ends a path at the others; Make treats "(" as
// an archive member, "=" as a variable, "[" as a wildcard.
bool isPlain(unsigned char c)
{
    if (c >= 0x80)
        return true;
    if (isAsciiLetter(char(c)) || isAsciiDigit(char(c)))
        return true;
    // strchr() also finds the string's terminating zero, so without the first test a NUL byte
    // would count as plain.
    return c != 0 && std::strchr("+,/_.~{}%@!-", c) != nullptr;
}

// Appends the escaped path to out, or returns false with *problem set.
bool escape(const std::string &path, bool isTarget, std::string &out, Message *problem)
{
    size_t backslashes = 0; // directly before the current character
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        const bool last = i + 1 == path.size();
        if (c == '\\') {
            // A final backslash would run into what depfileRule() writes next: the colon after a
            // target, or the space or newline after a prerequisite.
            if (last) {
                *problem = EngineText::tr("it ends in '\\'");
                return false;
            }
            ++backslashes;
            out += c;
            continue;
        }
        // The run was already written as it was read; its length is saved before the reset because
        // the space, "#" and ":" cases depend on it.
        const size_t precedingBackslashes = backslashes;
        backslashes = 0;

        // For a, one backslash, space, b: the backslash is already in out, one more doubles it and
        // a third escapes the space. The reader halves the first two and gets the path back.
        if (c == ' ') {
            // Both halve a run of backslashes before an escaped space.
            out += std::string(precedingBackslashes, '\\') + "\\ ";
        } else if (c == '$') {
            out += "$$";
        } else if (c == '#' || c == ':') {
            if (precedingBackslashes > 0) {
                *problem = EngineText::tr("it holds '\\%1'").arg(std::string(1, c));
                return false;
            }
            if (c == ':' && last) {
                *problem = EngineText::tr("it ends in ':'");
                return false;
            }
            out += '\\';
            out += c;
        } else if (c == '~' && i == 0) {
            *problem = EngineText::tr("it starts with '~'");
            return false;
        } else if (c == '%' && isTarget) {
            *problem = EngineText::tr("'%' would make it a pattern");
            // In a prerequisite "%" falls through to isPlain(), which accepts it.
            return false;
        } else if (isPlain(static_cast<unsigned char>(c))) {
            out += c;
        } else if (isControl(static_cast<unsigned char>(c))) {
            // Two fixed zeros and the byte's two hex digits: a tab, 0x09, is reported as U+0009.
            const auto byte = static_cast<unsigned char>(c);
            *problem = EngineText::tr("it holds the control character U+%1")
                           .arg(std::string{'0', '0', kUpperHexDigits[byte >> 4], kUpperHexDigits[byte & 0xF]});
            return false;
        } else {
            *problem = EngineText::tr("it holds '%1'").arg(std::string(1, c));
            return false;
        }
    }
    return true;
}

bool refuse(const std::string &path, Message problem, Error *error)
{
    *error = Error::input(EngineText::tr("Cannot list %1 in the dependency file: %2, which Make and Ninja "
                                         "cannot both read back")
                              .arg(quotedPath(path), std::move(problem)));
    return false;
}

} // namespace

bool checkDepfilePaths(const std::string &target, const std::vector<std::string> &prerequisites, Error *error)
{
    Message problem;
    std::string unused;
    if (!escape(target, true, unused, &problem))
        return refuse(target, problem, error);
    for (const std::string &path : prerequisites) {
        if (!escape(path, false, unused, &problem))
            return refuse(path, problem, error);
    }
    return true;
}

std::string depfileRule(const std::string &target, const std::vector<std::string> &prerequisites)
{
    Message problem;
    std::string rule;
    escape(target, true, rule, &problem);
    rule += ':';
    for (const std::string &path : prerequisites) {
        rule += " \\\n  ";
        escape(path, false, rule, &problem);
    }
    rule += '\n';
    return rule;
}

} // namespace marovex

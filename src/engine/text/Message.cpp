/*
 * Builds the engine's messages and errors as text. Message::text() resolves nested arguments first
 * and hands the finished strings to fillPlaces(), which puts them into the template.
 */
#include "Message.h"

#include "Paths.h"

namespace marovex {

Error Error::cancelled()
{
    return {ErrorKind::Cancelled, EngineText::tr("Cancelled"), {}};
}

Error Error::fromSystem(ErrorKind kind, Message text, const std::string &path, int errorCode)
{
    std::string reason = marovex::systemReason(errorCode);
    // Braces evaluate from left to right, so arg() uses reason before it is moved away.
    return {kind, std::move(text).arg(quotedPath(path), reason), std::move(reason)};
}

std::string fillPlaces(const std::string &text, const std::vector<std::string> &values)
{
    std::string filled;
    filled.reserve(text.size() + 64);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only one digit is read, so "%10" is place 1 followed by "0". A place without a value
        // stays as written.
        if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t place = size_t(text[i + 1] - '1');
            if (place < values.size()) {
                filled += values[place];
                ++i;
                continue;
            }
        }
        filled += c;
    }
    return filled;
}

std::string Message::text() const
{
    if (!m_template)
        return m_plain;
    std::vector<std::string> values;
    values.reserve(m_args.size());
    for (const Message &value : m_args)
        values.push_back(value.text());
    return fillPlaces(m_template, values);
}

} // namespace marovex

#pragma once

#include <string>
#include <utility>
#include <vector>

namespace marovex {

// A text for the user: an English template with numbered places ("%1"..."%9")
// and what fills them, each either plain text (a path, the system's reason)
// or a message of its own. text() gives it in English, as marovexc shows it;
// a front end in another language translates the templates (the window:
// the context "marovex::EngineText") and fills the places the same way.
class Message
{
public:
    Message() = default;
    // Plain text, shown as it is.
    Message(std::string plain)
        : m_plain(std::move(plain))
    {
    }
    Message(const char *plain)
        : m_plain(plain)
    {
    }

    // A translatable template.
    static Message fromTemplate(const char *source)
    {
        Message message;
        message.m_template = source;
        return message;
    }

    // Fills the next places, in order: arg(a).arg(b) and arg(a, b) alike.
    template<typename... More>
    Message arg(Message value, More &&...more) &&
    {
        m_args.push_back(std::move(value));
        if constexpr (sizeof...(More) > 0)
            return std::move(*this).arg(std::forward<More>(more)...);
        else
            return std::move(*this);
    }

    bool empty() const { return !m_template && m_plain.empty(); }
    // The template, or null for plain text.
    const char *source() const { return m_template; }
    const std::string &plain() const { return m_plain; }
    const std::vector<Message> &args() const { return m_args; }

    // In English, every place filled.
    std::string text() const;

private:
    const char *m_template = nullptr;
    std::string m_plain;
    std::vector<Message> m_args;
};

// Fills "%1"..."%9" in one pass: a "%1" inside what fills a place stays as it
// is. Front ends that translate templates use it as text() does.
std::string fillPlaces(const std::string &text, const std::vector<std::string> &values);

// Where the engine's translatable texts come from: written as
// EngineText::tr("...") so that Qt's lupdate finds them, under the context
// "marovex::EngineText".
struct EngineText
{
    static Message tr(const char *source) { return Message::fromTemplate(source); }
};

// What went wrong, as the caller tells users and scripts apart.
enum class ErrorKind {
    Usage,     // the request itself cannot be carried out (marovexc exits 2)
    Input,     // an input cannot be read, named or embedded
    Output,    // an output cannot be written or replaced
    Cancelled, // the caller asked the run to stop
};

struct Error
{
    ErrorKind kind = ErrorKind::Input;
    // One line naming the file concerned.
    Message message;
    // The system's own words, when the system refused (also inside message).
    std::string systemReason;

    std::string text() const { return message.text(); }

    // The one way each kind is made; the first error of a run is the one it
    // reports.
    static Error usage(Message message) { return {ErrorKind::Usage, std::move(message), {}}; }
    static Error input(Message message) { return {ErrorKind::Input, std::move(message), {}}; }
    static Error output(Message message) { return {ErrorKind::Output, std::move(message), {}}; }
    static Error cancelled();
    // A refusal by the system: text's "%1" filled with the path, quoted,
    // "%2" with the system's words for errorCode, which systemReason keeps
    // apart.
    static Error fromSystem(ErrorKind kind, Message text, const std::string &path, int errorCode);
};

} // namespace marovex

#include "FileChoice.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace marovex {

namespace {

enum class Step : unsigned char {
    Byte,       // one given byte
    OneByte,    // "?": any byte but "/"
    Class,      // "[...]": one byte of the class, never "/"
    Run,        // "*": any run of bytes without "/"
    AnyRun,     // "**": any run of bytes
    AnyFolders, // "**/": nothing, or any run that ends in "/"; here after a "/"
    InFolder,   // the second half of "**/": inside a folder's name
};

struct Token
{
    Step step;
    unsigned char byte;
    // For Class: the text between "[" (and "!" or "^") and "]".
    const char *setBegin;
    const char *setEnd;
    bool negated;
};

bool inClass(const Token &token, unsigned char byte)
{
    bool found = false;
    for (const char *at = token.setBegin; at != token.setEnd && !found; ++at) {
        const auto low = static_cast<unsigned char>(*at);
        if (at + 2 < token.setEnd && at[1] == '-') {
            const auto high = static_cast<unsigned char>(at[2]);
            found = low <= byte && byte <= high;
            at += 2;
        } else {
            found = low == byte;
        }
    }
    return found != token.negated;
}

// Globs are compiled on every call, into a buffer on the stack for any glob
// of ordinary length: the walk calls this for every file with every glob.
class Program
{
public:
    Program(const char *glob, const char *globEnd)
    {
        const size_t most = 2 * static_cast<size_t>(globEnd - glob) + 4;
        if (most > kInline) {
            m_heap.resize(most);
            m_tokens = m_heap.data();
        }
        compile(glob, globEnd);
    }

    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    size_t size() const { return m_size; }
    const Token &operator[](size_t index) const { return m_tokens[index]; }

private:
    static constexpr size_t kInline = 128;

    void add(Step step, unsigned char byte = 0) { m_tokens[m_size++] = Token{step, byte, nullptr, nullptr, false}; }
    void addAnyFolders()
    {
        add(Step::AnyFolders);
        add(Step::InFolder);
    }

    void compile(const char *glob, const char *globEnd)
    {
        // "./x" and "/x" are matched from the top, as in .gitignore; so is
        // a glob with a "/" inside. Any other is matched at any depth.
        bool anchored = false;
        if (globEnd - glob >= 2 && glob[0] == '.' && glob[1] == '/') {
            glob += 2;
            anchored = true;
        } else if (glob != globEnd && *glob == '/') {
            ++glob;
            anchored = true;
        }
        // "x/" is a folder: every file under it.
        const bool folder = glob != globEnd && globEnd[-1] == '/';
        const char *bodyEnd = folder ? globEnd - 1 : globEnd;
        if (!anchored && std::find(glob, bodyEnd, '/') == bodyEnd)
            addAnyFolders();
        for (const char *at = glob; at != globEnd;) {
            if (at[0] == '*' && at + 1 != globEnd && at[1] == '*') {
                if (at + 2 != globEnd && at[2] == '/') {
                    addAnyFolders();
                    at += 3;
                } else {
                    add(Step::AnyRun);
                    at += 2;
                }
            } else if (*at == '*') {
                add(Step::Run);
                ++at;
            } else if (*at == '?') {
                add(Step::OneByte);
                ++at;
            } else if (*at == '[' && compileClass(at, globEnd)) {
            } else {
                add(Step::Byte, static_cast<unsigned char>(*at));
                ++at;
            }
        }
        if (folder)
            add(Step::AnyRun);
    }

    // "[...]" as fnmatch and .gitignore read it: "!" or "^" first negates,
    // "]" right after that is a member, "a-z" a range. Without its "]" the
    // "[" is a plain byte.
    bool compileClass(const char *&at, const char *globEnd)
    {
        const char *set = at + 1;
        bool negated = false;
        if (set != globEnd && (*set == '!' || *set == '^')) {
            negated = true;
            ++set;
        }
        const char *close = set == globEnd ? globEnd : std::find(set + 1, globEnd, ']');
        if (close == globEnd)
            return false;
        m_tokens[m_size++] = Token{Step::Class, 0, set, close, negated};
        at = close + 1;
        return true;
    }

    Token m_inline[kInline];
    std::vector<Token> m_heap;
    Token *m_tokens = m_inline;
    size_t m_size = 0;
};

// The set of steps reached so far, one bit each (the last bit: all of the
// glob matched).
class States
{
public:
    explicit States(size_t count)
    {
        const size_t words = (count + 63) / 64;
        if (words > kInline) {
            m_heap.assign(words, 0);
            m_bits = m_heap.data();
        } else {
            std::fill(m_inline, m_inline + words, 0);
        }
        m_words = words;
    }

    States(const States &) = delete;
    States &operator=(const States &) = delete;

    bool has(size_t index) const { return (m_bits[index / 64] >> (index % 64)) & 1u; }
    void add(size_t index) { m_bits[index / 64] |= std::uint64_t(1) << (index % 64); }
    bool empty() const { return std::all_of(m_bits, m_bits + m_words, [](std::uint64_t w) { return w == 0; }); }
    void clear() { std::fill(m_bits, m_bits + m_words, 0); }
    void swap(States &other) { std::swap_ranges(m_bits, m_bits + m_words, other.m_bits); }

private:
    static constexpr size_t kInline = 4;
    std::uint64_t m_inline[kInline];
    std::vector<std::uint64_t> m_heap;
    std::uint64_t *m_bits = m_inline;
    size_t m_words = 0;
};

// A step that can match nothing lets the next one start at the same place;
// "**/" does only where a folder's name has ended (or none began).
void close(const Program &program, States &states)
{
    for (size_t i = 0; i < program.size(); ++i) {
        if (!states.has(i))
            continue;
        const Step step = program[i].step;
        if (step == Step::Run || step == Step::AnyRun)
            states.add(i + 1);
        else if (step == Step::AnyFolders)
            states.add(i + 2);
    }
}

// Every step reached after the name: all the positions the glob can be in
// at once, so the time is the name's length times the glob's, never more,
// whatever the stars.
void run(const Program &program, const char *name, const char *nameEnd, States &states, States &next)
{
    states.add(0);
    close(program, states);
    for (; name != nameEnd && !states.empty(); ++name) {
        const auto byte = static_cast<unsigned char>(*name);
        next.clear();
        for (size_t i = 0; i < program.size(); ++i) {
            if (!states.has(i))
                continue;
            const Token &token = program[i];
            switch (token.step) {
            case Step::Byte:
                if (byte == token.byte)
                    next.add(i + 1);
                break;
            case Step::OneByte:
                if (byte != '/')
                    next.add(i + 1);
                break;
            case Step::Class:
                if (byte != '/' && inClass(token, byte))
                    next.add(i + 1);
                break;
            case Step::Run:
                if (byte != '/')
                    next.add(i);
                break;
            case Step::AnyRun:
                next.add(i);
                break;
            case Step::AnyFolders:
                next.add(byte == '/' ? i : i + 1);
                break;
            case Step::InFolder:
                next.add(byte == '/' ? i - 1 : i);
                break;
            }
        }
        close(program, next);
        states.swap(next);
    }
}

bool matches(const std::string &glob, const char *name, const char *nameEnd)
{
    const Program program(glob.data(), glob.data() + glob.size());
    States states(program.size() + 1);
    States next(program.size() + 1);
    run(program, name, nameEnd, states, next);
    return states.has(program.size());
}

} // namespace

bool globMatches(const std::string &glob, const std::string &name)
{
    return matches(glob, name.data(), name.data() + name.size());
}

bool FileChoice::takes(const std::string &name) const
{
    const auto matchesName = [&name](const std::string &glob) { return globMatches(glob, name); };
    return (include.empty() || std::any_of(include.begin(), include.end(), matchesName))
        && std::none_of(exclude.begin(), exclude.end(), matchesName);
}

// A folder is left out whole when, after its name and a "/", the glob can
// be at a point where only "**" remains: it then takes every file below.
bool FileChoice::excludesFolder(const std::string &name) const
{
    return std::any_of(exclude.begin(), exclude.end(), [&name](const std::string &glob) {
        const Program program(glob.data(), glob.data() + glob.size());
        States states(program.size() + 1);
        States next(program.size() + 1);
        const std::string folder = name + '/';
        run(program, folder.data(), folder.data() + folder.size(), states, next);
        for (size_t i = 0; i < program.size(); ++i) {
            if (!states.has(i))
                continue;
            bool onlyAnyRuns = true;
            for (size_t k = i; k < program.size() && onlyAnyRuns; ++k)
                onlyAnyRuns = program[k].step == Step::AnyRun;
            if (onlyAnyRuns)
                return true;
        }
        return false;
    });
}

} // namespace marovex

#pragma once

#include "Message.h"

#include <cstdint>
#include <string>

namespace marovex {

// An input opened for reading, unbuffered, only when it is a regular file.
// Nothing blocks on the way: a FIFO or a device put where a file was (after
// the inputs were listed) is refused instead of waited on.
class InputReader
{
public:
    InputReader() = default;
    ~InputReader();
    InputReader(const InputReader &) = delete;
    InputReader &operator=(const InputReader &) = delete;

    // False with *error set to the one-line refusal naming the file, in the
    // system's words where the system refused.
    bool open(const std::string &path, Error *error);
    // The size when opened.
    std::int64_t size() const { return m_size; }
    // Up to capacity bytes; 0 at the end; -1 with *error set on failure.
    std::int64_t read(char *buffer, std::int64_t capacity, Error *error);

private:
    // One call of the system's: what it gave, 0 at the end, -1 with
    // *errorCode on failure (an interrupted call is made again).
    std::int64_t readSome(char *buffer, std::int64_t capacity, int *errorCode);
    // The refusal of text ("... %1: %2") with the system's reason for code.
    static Error systemRefusal(Message text, const std::string &path, int code);

    std::string m_path;
    std::int64_t m_size = 0;
    std::intptr_t m_handle = -1;
};

} // namespace marovex

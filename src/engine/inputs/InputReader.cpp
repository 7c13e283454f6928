#include "inputs/InputReader.h"

#include "Paths.h"
#include "system/FileSystem.h"

namespace marovex {

Error InputReader::systemRefusal(Message text, const std::string &path, int code)
{
    return Error::fromSystem(ErrorKind::Input, std::move(text), path, code);
}

// Fills the buffer unless the file ends first, so a chunk is as long as
// asked whatever the system hands out per call.
std::int64_t InputReader::read(char *buffer, std::int64_t capacity, Error *error)
{
    std::int64_t filled = 0;
    while (filled < capacity) {
        int errorCode = 0;
        const std::int64_t got = readSome(buffer + filled, capacity - filled, &errorCode);
        if (got < 0) {
            *error = systemRefusal(EngineText::tr("Cannot read %1: %2"), m_path, errorCode);
            return -1;
        }
        if (got == 0)
            break;
        filled += got;
    }
    return filled;
}

} // namespace marovex

/*
 * Holds the parts of staging that are the same on every system: hidden names, and the buffer
 * between write() and the system. Bytes collect in m_buffer until flush() passes them to the
 * platform's writeOut(), so sync() and commit() flush before they do their own work.
 */
#include "output/StagedFile.h"

#include "system/FileSystem.h"
#include "text/Text.h"

#include <cstdio>
#include <cstring>
#include <random>

namespace marovex {

namespace {

// Writes are gathered into pieces of this size; a larger write goes out
// directly.
constexpr size_t kBufferSize = size_t(64) << 10;

} // namespace

bool StagedFile::isRunName(const std::string &name, const char *suffix)
{
    static const char prefix[] = ".marovex-";
    const size_t prefixLength = sizeof prefix - 1;
    if (name.size() != prefixLength + 8 + std::strlen(suffix) || name.compare(0, prefixLength, prefix) != 0)
        return false;
    for (size_t i = prefixLength; i < prefixLength + 8; ++i) {
        const char c = name[i];
        // strchr() also finds the terminating zero of the digit string, so a zero byte in the name
        // has to be refused separately.
        if (!std::strchr(kLowerHexDigits, c) || c == 0)
            return false;
    }
    return name.compare(prefixLength + 8, std::string::npos, suffix) == 0;
}

std::string StagedFile::hiddenName(const std::string &folder)
{
    static thread_local std::mt19937 generator{std::random_device{}()};
    char name[32];
    std::snprintf(name, sizeof name, ".marovex-%08x.tmp", unsigned(generator()));
    return joinPath(folder, name);
}

bool StagedFile::write(const char *data, std::int64_t size)
{
    const size_t count = size_t(size);
    if (m_buffer.size() + count <= kBufferSize) {
        if (m_buffer.capacity() < kBufferSize)
            m_buffer.reserve(kBufferSize);
        m_buffer.insert(m_buffer.end(), data, data + count);
        return true;
    }
    // Older bytes go out first to keep the order: with 60000 buffered, a write of 10000 would pass
    // 65536, so the 60000 are written and the 10000 start the next piece.
    if (!flush())
        return false;
    if (count >= kBufferSize)
        return writeOut(data, count);
    m_buffer.assign(data, data + count);
    return true;
}

bool StagedFile::flush()
{
    if (m_buffer.empty())
        return true;
    const bool written = writeOut(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return written;
}

bool StagedFile::fail(int errorCode)
{
    m_error = errorCode;
    return false;
}

} // namespace marovex

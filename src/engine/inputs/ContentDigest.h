#pragma once

#include <cstdint>
#include <string>

namespace marovex {

// A 64-bit digest of a file's bytes (XXH64 with seed 0, the value that
// `xxhsum -H1` prints), fed in pieces of any size. Fast enough to cost next
// to nothing beside reading the bytes; meant to tell contents apart, not to
// withstand anyone crafting collisions.
class ContentDigest
{
public:
    ContentDigest();

    void add(const unsigned char *bytes, std::int64_t count);
    std::uint64_t value() const;

private:
    std::uint64_t m_lanes[4];
    unsigned char m_pending[32];
    int m_pendingCount = 0;
    std::uint64_t m_total = 0;
};

// A digest as xxhsum prints it: 16 lower-case hex digits.
std::string hexDigest(std::uint64_t value);

} // namespace marovex

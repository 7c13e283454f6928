/*
 * Keeps a running 64-bit digest of bytes that arrive in pieces, with the same result however they
 * are cut. add() mixes whole 32-byte stripes into four lanes and holds back the rest, at most 31
 * bytes, for the next call. value() combines the lanes, the total length and the held bytes in a
 * local variable, so it changes nothing and more bytes can be added afterwards.
 */
#include "inputs/ContentDigest.h"

#include "text/Text.h"

#include <algorithm>
#include <cstring>

namespace marovex {

namespace {

// These constants belong to the XXH64 definition; changing one gives digests that no longer agree
// with other implementations.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

// bits must be from 1 to 63: with 0 the right shift would be by 64, which is undefined.
inline std::uint64_t rotateLeft(std::uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

// The digest is defined on little-endian words whatever the processor.
inline std::uint64_t read64(const unsigned char *p)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

inline std::uint64_t read32(const unsigned char *p)
{
    // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would reach the
    // sign bit.
    return std::uint64_t(p[0]) | (std::uint64_t(p[1]) << 8) | (std::uint64_t(p[2]) << 16) | (std::uint64_t(p[3]) << 24);
}

inline std::uint64_t mix(std::uint64_t lane, std::uint64_t word)
{
    return rotateLeft(lane + word * kPrime2, 31) * kPrime1;
}

inline std::uint64_t merge(std::uint64_t digest, std::uint64_t lane)
{
    return (digest ^ mix(0, lane)) * kPrime1 + kPrime4;
}

// Four independent lanes let the processor work on four words at once.
inline void mixStripe(std::uint64_t *lanes, const unsigned char *p)
{
    lanes[0] = mix(lanes[0], read64(p));
    lanes[1] = mix(lanes[1], read64(p + 8));
    lanes[2] = mix(lanes[2], read64(p + 16));
    lanes[3] = mix(lanes[3], read64(p + 24));
}

} // namespace

// The starting lanes for seed 0; the subtraction wraps modulo 2^64, as the algorithm expects.
ContentDigest::ContentDigest()
    : m_lanes{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1}
{
}

void ContentDigest::add(const unsigned char *bytes, std::int64_t count)
{
    m_total += std::uint64_t(count);
    // Held bytes come first in the input, so their stripe must be completed before new ones are
    // mixed. With 20 held and 50 added, 12 complete the stripe, 32 are mixed directly and 6 are
    // held.
    if (m_pendingCount > 0) {
        const int taken = int(std::min<std::int64_t>(32 - m_pendingCount, count));
        std::memcpy(m_pending + m_pendingCount, bytes, size_t(taken));
        m_pendingCount += taken;
        bytes += taken;
        count -= taken;
        // Going on here would reach the final copy with count 0 and drop the bytes just held.
        if (m_pendingCount < 32)
            return;
        mixStripe(m_lanes, m_pending);
        m_pendingCount = 0;
    }
    for (; count >= 32; bytes += 32, count -= 32)
        mixStripe(m_lanes, bytes);
    std::memcpy(m_pending, bytes, size_t(count));
    m_pendingCount = int(count);
}

std::uint64_t ContentDigest::value() const
{
    std::uint64_t digest;
    // Below 32 bytes no stripe has been mixed, so the lanes hold only their starting values and
    // are left out.
    if (m_total >= 32) {
        digest = rotateLeft(m_lanes[0], 1) + rotateLeft(m_lanes[1], 7) + rotateLeft(m_lanes[2], 12)
            + rotateLeft(m_lanes[3], 18);
        for (const std::uint64_t lane : m_lanes)
            digest = merge(digest, lane);
    } else {
        digest = kPrime5;
    }
    digest += m_total;

    const unsigned char *p = m_pending;
    int left = m_pendingCount;
    // The held bytes go in as words of 8, then at most one of 4, then single bytes: 15 bytes are
    // taken as 8, 4, 1, 1, 1.
    for (; left >= 8; p += 8, left -= 8)
        digest = rotateLeft(digest ^ mix(0, read64(p)), 27) * kPrime1 + kPrime4;
    if (left >= 4) {
        digest = rotateLeft(digest ^ (read32(p) * kPrime1), 23) * kPrime2 + kPrime3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left)
        digest = rotateLeft(digest ^ (*p * kPrime5), 11) * kPrime1;

    // The final shifts and multiplications spread every input bit over the whole digest.
    digest ^= digest >> 33;
    digest *= kPrime2;
    digest ^= digest >> 29;
    digest *= kPrime3;
    digest ^= digest >> 32;
    return digest;
}

std::string hexDigest(std::uint64_t value)
{
    std::string text(16, '0');
    // Fills from the last digit backwards, so small values keep their leading zeros: 0x2A ends in
    // "002a" and is still 16 digits long.
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[size_t(i)] = kLowerHexDigits[value & 0xF];
    return text;
}

} // namespace marovex

/*
 * Computes a 64-bit digest over bytes that arrive in pieces. add() mixes whole 32-byte stripes
 * into four running lanes and buffers the remainder; value() then folds the lanes, the total
 * length and that remainder together. value() changes no member, so it can be asked for midway and
 * more bytes added afterwards. All the arithmetic relies on unsigned 64-bit wraparound.
 */
#include "ContentDigest.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr quint64 kPrime1 = 0x9E3779B185EBCA87ull;
constexpr quint64 kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr quint64 kPrime3 = 0x165667B19E3779F9ull;
constexpr quint64 kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr quint64 kPrime5 = 0x27D4EB2F165667C5ull;

inline quint64 rotateLeft(quint64 value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

// The digest is defined on little-endian words whatever the processor.
inline quint64 read64(const uchar *p)
{
    return qFromLittleEndian<quint64>(p);
}

inline quint64 read32(const uchar *p)
{
    return qFromLittleEndian<quint32>(p);
}

inline quint64 mix(quint64 lane, quint64 word)
{
    return rotateLeft(lane + word * kPrime2, 31) * kPrime1;
}

inline quint64 merge(quint64 digest, quint64 lane)
{
    return (digest ^ mix(0, lane)) * kPrime1 + kPrime4;
}

// Four independent lanes let the processor work on four words at once.
inline void mixStripe(quint64 *lanes, const uchar *p)
{
    lanes[0] = mix(lanes[0], read64(p));
    lanes[1] = mix(lanes[1], read64(p + 8));
    lanes[2] = mix(lanes[2], read64(p + 16));
    lanes[3] = mix(lanes[3], read64(p + 24));
}

} // namespace

ContentDigest::ContentDigest()
    : m_lanes{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1}
{
}

void ContentDigest::add(const uchar *bytes, qint64 count)
{
    m_total += quint64(count);
    // Between calls m_pendingCount stays from 0 to 31, so the way the input is split does not
    // affect the digest. With 20 bytes pending, adding 50 takes 12 to fill a stripe, mixes another
    // 32 directly and leaves 6.
    if (m_pendingCount > 0) {
        const int taken = int(qMin<qint64>(32 - m_pendingCount, count));
        std::memcpy(m_pending + m_pendingCount, bytes, size_t(taken));
        m_pendingCount += taken;
        bytes += taken;
        count -= taken;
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

quint64 ContentDigest::value() const
{
    quint64 digest;
    // Below 32 bytes no stripe has been mixed, so the lanes still hold their starting values and
    // are left out.
    if (m_total >= 32) {
        digest = rotateLeft(m_lanes[0], 1) + rotateLeft(m_lanes[1], 7) + rotateLeft(m_lanes[2], 12)
            + rotateLeft(m_lanes[3], 18);
        for (const quint64 lane : m_lanes)
            digest = merge(digest, lane);
    } else {
        digest = kPrime5;
    }
    digest += m_total;

    const uchar *p = m_pending;
    // The remainder goes in as 8-byte words, then at most one 4-byte word, then single bytes: 15
    // bytes split into 8, 4 and three times 1.
    int left = m_pendingCount;
    for (; left >= 8; p += 8, left -= 8)
        digest = rotateLeft(digest ^ mix(0, read64(p)), 27) * kPrime1 + kPrime4;
    if (left >= 4) {
        digest = rotateLeft(digest ^ (read32(p) * kPrime1), 23) * kPrime2 + kPrime3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left)
        digest = rotateLeft(digest ^ (*p * kPrime5), 11) * kPrime1;

    digest ^= digest >> 33;
    digest *= kPrime2;
    digest ^= digest >> 29;
    digest *= kPrime3;
    digest ^= digest >> 32;
    return digest;
}

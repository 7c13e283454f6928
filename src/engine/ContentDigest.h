#pragma once

#include <QtGlobal>

// A 64-bit digest of a file's bytes (XXH64 with seed 0, the value that
// `xxhsum -H1` prints), fed in pieces of any size. Fast enough to cost next
// to nothing beside reading the bytes; meant to tell contents apart, not to
// withstand anyone crafting collisions.
class ContentDigest
{
public:
    ContentDigest();

    void add(const uchar *bytes, qint64 count);
    quint64 value() const;

private:
    quint64 m_lanes[4];
    uchar m_pending[32];
    int m_pendingCount = 0;
    quint64 m_total = 0;
};

/*
 * Stands in for the compressor in a build without zlib: the constructor marks the member failed
 * from the start, so held() is false, size() stays 0, and add() and finish() report failure.
 */
#include "inputs/GzipMember.h"

namespace marovex {

// Built without zlib: nothing is ever compressed.
struct GzipMember::Stream
{
};

bool gzipAvailable()
{
    return false;
}

GzipMember::GzipMember(std::int64_t limit, std::int64_t holdAtMost, Sink sink)
    : m_sink(std::move(sink))
    , m_limit(limit)
    , m_holdAtMost(holdAtMost)
    , m_failed(true)
{
}

GzipMember::~GzipMember() = default;

bool GzipMember::add(const unsigned char *, std::int64_t)
{
    return false;
}

bool GzipMember::finish()
{
    return false;
}

bool GzipMember::deflateSome(const unsigned char *, std::int64_t, bool)
{
    return false;
}

bool GzipMember::take(const unsigned char *, std::int64_t)
{
    return false;
}

} // namespace marovex

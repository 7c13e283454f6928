/*
 * Compresses pieces into a gzip member with zlib's deflate. add() and finish() both run
 * deflateSome(), which drains deflate through one fixed buffer into take(), where the length is
 * checked against the limit before the piece is held or handed on. A failure there sets m_failed
 * and drops the held bytes, and later calls then return false at once.
 */
#include "inputs/GzipMember.h"

#include <zlib.h>

#include <algorithm>

namespace marovex {

namespace {

constexpr unsigned kRoom = 64 * 1024;

} // namespace

struct GzipMember::Stream
{
    z_stream z{};
    // zlib keeps a pointer to this header until it has written it, so it lives as long as the
    // stream.
    gz_header header{};
    bool open = false;
    unsigned char out[kRoom];
};

bool gzipAvailable()
{
    return true;
}

GzipMember::GzipMember(std::int64_t limit, std::int64_t holdAtMost, Sink sink)
    : m_stream(new Stream)
    , m_sink(std::move(sink))
    , m_limit(limit)
    , m_holdAtMost(holdAtMost)
    , m_holding(!m_sink)
{
    // 15 + 16: a 32 KiB window, in a gzip wrapper.
    if (deflateInit2(&m_stream->z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        m_failed = true;
        return;
    }
    m_stream->open = true;
    // zlib would name the system it was built for, which differs between
    // Linux and Windows builds: 255 is "unknown".
    m_stream->header.os = 255;
    if (deflateSetHeader(&m_stream->z, &m_stream->header) != Z_OK)
        m_failed = true;
}

GzipMember::~GzipMember()
{
    if (m_stream->open)
        deflateEnd(&m_stream->z);
}

bool GzipMember::add(const unsigned char *bytes, std::int64_t count)
{
    return deflateSome(bytes, count, false);
}

bool GzipMember::finish()
{
    return deflateSome(nullptr, 0, true);
}

bool GzipMember::deflateSome(const unsigned char *bytes, std::int64_t count, bool last)
{
    if (m_failed)
        return false;
    z_stream &z = m_stream->z;
    // The chunks are far below what an unsigned int counts.
    z.next_in = const_cast<unsigned char *>(bytes);
    z.avail_in = static_cast<unsigned>(count);
    int status = Z_OK;
    // A full buffer may mean more output is waiting, so deflate runs again. If nothing was left,
    // it returns Z_BUF_ERROR with no bytes, which is harmless here.
    do {
        z.next_out = m_stream->out;
        z.avail_out = kRoom;
        status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR || !take(m_stream->out, kRoom - z.avail_out)) {
            m_failed = true;
            m_member.clear();
            m_member.shrink_to_fit();
            return false;
        }
    } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
    return true;
}

bool GzipMember::take(const unsigned char *bytes, std::int64_t count)
{
    m_size += count;
    if (m_size > m_limit)
        return false;
    if (m_sink)
        return count == 0 || m_sink(bytes, count);
    // With holdAtMost 100 and 90 bytes held, a piece of 20 makes 110: the held bytes are freed and
    // later pieces only counted.
    if (m_holding && m_size > m_holdAtMost) {
        m_holding = false;
        m_member.clear();
        m_member.shrink_to_fit();
    }
    if (m_holding)
        m_member.append(reinterpret_cast<const char *>(bytes), size_t(count));
    return true;
}

} // namespace marovex

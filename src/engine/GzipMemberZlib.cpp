/*
 * Compresses pieces with zlib into a string that grows as output comes. The constructor opens the
 * stream, add() and finish() both run deflateSome(), and the destructor frees zlib's state. A
 * failure sets m_failed, after which add() and finish() return false at once.
 */
#include "GzipMember.h"

#include <zlib.h>

#include <algorithm>

namespace marovex {

struct GzipMember::Stream
{
    z_stream z{};
    // zlib keeps a pointer to this header after deflateSetHeader(), so it lives beside the stream.
    gz_header header{};
    bool open = false;
};

bool gzipAvailable()
{
    return true;
}

GzipMember::GzipMember(std::int64_t limit)
    : m_stream(new Stream)
    , m_limit(limit)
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
    constexpr size_t kRoom = 64 * 1024;
    int status = Z_OK;
    // A full room may mean that more output waits, so another round follows; the last call also
    // goes on until the trailer is written.
    do {
        const size_t before = m_member.size();
        m_member.resize(before + kRoom);
        z.next_out = reinterpret_cast<unsigned char *>(&m_member[before]);
        z.avail_out = static_cast<unsigned>(kRoom);
        status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        // Cuts the string back to what deflate() wrote: with 60000 of the 65536 bytes left over,
        // 5536 stay.
        m_member.resize(before + kRoom - z.avail_out);
        // Z_BUF_ERROR passes: it comes when there was nothing left to do, as after a round that
        // filled the room exactly. A member of exactly m_limit bytes is still kept.
        if (status == Z_STREAM_ERROR || std::int64_t(m_member.size()) > m_limit) {
            m_failed = true;
            m_member.clear();
            m_member.shrink_to_fit();
            return false;
        }
    } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
    return true;
}

} // namespace marovex

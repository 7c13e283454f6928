#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace marovex {

// Whether this build writes gzip: it needs zlib when built.
bool gzipAvailable();

// One file's bytes as a gzip member (RFC 1952), compressed as they come in
// pieces: deflate at level 9, and a header without name or time that names
// no system (255), so that the same bytes give the same member on every
// machine with the same zlib. It gives up once the member would be longer
// than a limit. The member is held in memory up to holdAtMost bytes; past
// that only its length is counted, so memory stays flat whatever the file's
// size. Given a sink, every piece goes there as it is made instead.
class GzipMember
{
public:
    // Takes each piece of the member in order; false stops the member.
    using Sink = std::function<bool(const unsigned char *bytes, std::int64_t count)>;

    GzipMember(std::int64_t limit, std::int64_t holdAtMost, Sink sink = {});
    ~GzipMember();
    GzipMember(const GzipMember &) = delete;
    GzipMember &operator=(const GzipMember &) = delete;

    // False once the member is past the limit (or zlib or the sink failed);
    // the member is then incomplete and stays so.
    bool add(const unsigned char *bytes, std::int64_t count);
    // Ends the member: false when it came out longer than the limit.
    bool finish();
    // The member's length so far.
    std::int64_t size() const { return m_size; }
    // Whether bytes() holds the whole member: not with a sink, nor past
    // holdAtMost.
    bool held() const { return m_holding && !m_failed; }
    const std::string &bytes() const { return m_member; }

private:
    bool deflateSome(const unsigned char *bytes, std::int64_t count, bool last);
    // One piece that deflate made: counted, then held or handed to the sink.
    bool take(const unsigned char *bytes, std::int64_t count);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    std::string m_member;
    Sink m_sink;
    std::int64_t m_limit = 0;
    std::int64_t m_holdAtMost = 0;
    std::int64_t m_size = 0;
    bool m_holding = true;
    bool m_failed = false;
};

} // namespace marovex

#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace marovex {

// Whether this build writes gzip: it needs zlib when built.
bool gzipAvailable();

// One file's bytes as a gzip member (RFC 1952), compressed as they come in
// pieces: deflate at level 9, and a header without name or time that names
// no system (255), so that the same bytes give the same member on every
// machine with the same zlib. It gives up once the member would be longer
// than a limit, so that what is not kept is not held in memory.
class GzipMember
{
public:
    explicit GzipMember(std::int64_t limit);
    ~GzipMember();
    GzipMember(const GzipMember &) = delete;
    GzipMember &operator=(const GzipMember &) = delete;

    // False once the member is past the limit (or zlib failed); the
    // member is then incomplete and stays so.
    bool add(const unsigned char *bytes, std::int64_t count);
    // Ends the member: false when it came out longer than the limit.
    bool finish();
    const std::string &bytes() const { return m_member; }

private:
    bool deflateSome(const unsigned char *bytes, std::int64_t count, bool last);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    std::string m_member;
    std::int64_t m_limit = 0;
    bool m_failed = false;
};

} // namespace marovex

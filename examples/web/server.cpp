// A web server whose site is compiled into it: marovex_embed() turns the
// folder site/ into the table "site" (site.h), with each file stored
// gzip-compressed where that pays, its media type and its ETag. The server
// sends the stored bytes as they are to clients that take gzip and inflates
// them for the others, and answers If-None-Match with 304 Not Modified.
//
//   marovex-web-example [PORT]     (PORT 0: any free port; 8080 by default)
//
// It listens on 127.0.0.1 only, prints "http://127.0.0.1:PORT/" once it
// does, and runs until it is interrupted.

#include "site.h"

#include <microhttpd.h>
#include <zlib.h>

#include <netinet/in.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The next item of a comma-separated header value, trimmed; *rest loses it.
std::string_view nextItem(std::string_view *rest)
{
    const size_t comma = rest->find(',');
    const std::string_view item = rest->substr(0, comma);
    *rest = comma == std::string_view::npos ? std::string_view() : rest->substr(comma + 1);
    return trimmed(item);
}

// Whether an Accept-Encoding header takes gzip: "gzip" or "*" among its
// codings, with a weight other than 0.
bool acceptsGzip(const char *header)
{
    if (!header)
        return false;
    std::string_view rest(header);
    while (!rest.empty()) {
        const std::string_view item = nextItem(&rest);
        const size_t semicolon = item.find(';');
        const std::string_view coding = trimmed(item.substr(0, semicolon));
        if (coding != "gzip" && coding != "x-gzip" && coding != "*")
            continue;
        if (semicolon == std::string_view::npos)
            return true;
        std::string parameters(item.substr(semicolon + 1));
        const size_t q = parameters.find("q=");
        return q == std::string::npos || std::strtod(parameters.c_str() + q + 2, nullptr) > 0;
    }
    return false;
}

// The gzip representation is another representation of the same file, so
// it gets a tag of its own (a strong tag is one representation's): the
// file's tag with "-gzip" inside its quotes.
std::string gzipTag(const char *etag)
{
    std::string tag(etag);
    tag.insert(tag.size() - 1, "-gzip");
    return tag;
}

// Whether If-None-Match names either of the file's tags, or "*"; tags
// compare weakly there, so a "W/" in front is ignored.
bool notModified(const char *header, const site_file &file)
{
    if (!header)
        return false;
    const std::string gzip = gzipTag(file.etag);
    std::string_view rest(header);
    while (!rest.empty()) {
        std::string_view tag = nextItem(&rest);
        if (tag.substr(0, 2) == "W/")
            tag.remove_prefix(2);
        if (tag == "*" || tag == file.etag || tag == gzip)
            return true;
    }
    return false;
}

// The file's own bytes from its gzip member.
bool inflated(const site_file &file, std::string *bytes)
{
    bytes->resize(file.original_size);
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef *>(file.data);
    z.avail_in = static_cast<uInt>(file.size);
    z.next_out = reinterpret_cast<Bytef *>(&(*bytes)[0]);
    z.avail_out = static_cast<uInt>(bytes->size());
    const int status = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return status == Z_STREAM_END && z.avail_out == 0;
}

MHD_Result reply(MHD_Connection *connection, unsigned int status, const char *text)
{
    MHD_Response *response =
        MHD_create_response_from_buffer(std::strlen(text), const_cast<char *>(text), MHD_RESPMEM_PERSISTENT);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8");
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result answer(void *, MHD_Connection *connection, const char *url, const char *method, const char *,
                  const char *, size_t *uploadSize, void **state)
{
    // The first call comes with the headers, and the next ones with any
    // body, which is left unread: answering before the body is through would
    // close a connection that the client means to keep.
    static int headersRead;
    if (*state == nullptr) {
        *state = &headersRead;
        return MHD_YES;
    }
    if (*uploadSize != 0) {
        *uploadSize = 0;
        return MHD_YES;
    }
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 && std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0)
        return reply(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "Only GET and HEAD\n");

    // The table's names are relative paths; a folder stands for its index.
    std::string name(url[0] == '/' ? url + 1 : url);
    if (name.empty() || name.back() == '/')
        name += "index.html";
    const site_file *file = site_find(name);
    if (!file)
        return reply(connection, MHD_HTTP_NOT_FOUND, "Not found\n");

    const bool compressed = file->encoding != nullptr;
    const bool sendCompressed =
        compressed && acceptsGzip(MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Accept-Encoding"));
    const std::string etag = sendCompressed ? gzipTag(file->etag) : std::string(file->etag);

    MHD_Response *response = nullptr;
    unsigned int status = MHD_HTTP_OK;
    if (notModified(MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "If-None-Match"), *file)) {
        status = MHD_HTTP_NOT_MODIFIED;
        response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    } else if (!compressed || sendCompressed) {
        // The table's bytes live as long as the program: nothing is copied.
        response = MHD_create_response_from_buffer(file->size, const_cast<unsigned char *>(file->data),
                                                   MHD_RESPMEM_PERSISTENT);
        if (sendCompressed)
            MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_ENCODING, file->encoding);
    } else {
        std::string bytes;
        if (!inflated(*file, &bytes))
            return reply(connection, MHD_HTTP_INTERNAL_SERVER_ERROR, "Cannot inflate the file\n");
        response = MHD_create_response_from_buffer(bytes.size(), &bytes[0], MHD_RESPMEM_MUST_COPY);
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_ETAG, etag.c_str());
    if (compressed)
        MHD_add_response_header(response, MHD_HTTP_HEADER_VARY, "Accept-Encoding");
    if (status == MHD_HTTP_OK)
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, file->mime_type);
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

} // namespace

int main(int argc, char **argv)
{
    // The port must be a whole number: "abc" or "80x" would otherwise
    // read as 0 or 80 and start the server somewhere nobody asked for.
    long port = 8080;
    if (argc > 1) {
        char *end = nullptr;
        errno = 0;
        port = std::strtol(argv[1], &end, 10);
        if (end == argv[1] || *end != '\0' || errno != 0)
            port = -1;
    }
    if (argc > 2 || port < 0 || port > 65535) {
        std::fprintf(stderr, "usage: %s [PORT]   (PORT: 0 to 65535, 0 for any free port; 8080 by default)\n",
                     argv[0]);
        return 2;
    }

    // Wait for the signals that end the program on this thread, with the
    // server's threads started with them blocked.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    MHD_Daemon *daemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG,
                                          static_cast<uint16_t>(port), nullptr, nullptr, &answer, nullptr,
                                          MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_END);
    if (!daemon) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%ld\n", argv[0], port);
        return 1;
    }
    const MHD_DaemonInfo *info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    std::printf("http://127.0.0.1:%u/ serves %zu files\n", info ? info->port : unsigned(port),
                site_file::all().size());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stop, &signal);
    MHD_stop_daemon(daemon);
    return 0;
}

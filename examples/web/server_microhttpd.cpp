// A web server whose site is compiled into it: marovex_embed() turns the
// folder site/ into the table "site" (site.h), with each file stored
// gzip-compressed where that pays, its media type and its ETag, and the
// table's HTTP responder, site_respond(), which answers every request; the
// server only hands its answers to libmicrohttpd, and inflates a gzip member
// for a client that takes no gzip. A path without an extension that names
// no file is the app's own (a deep link) and gets index.html.
// Connections that stay idle for 10
// seconds are closed, and one client may hold 64 at a time, so that
// half-sent requests cannot keep the server from others.
//
//   marovex-web-example [PORT]     (PORT 0: any free port; 8080 by default)
//
// It listens on 127.0.0.1 only, prints "http://127.0.0.1:PORT/" once it
// does, and runs until it is interrupted.

#include "site.h"

#include "example.h"

#include <microhttpd.h>

#include <netinet/in.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// libmicrohttpd decodes the path before the handler sees it, as a C
// string: a "%00" would cut it short, and "/index.html%00.png" would be
// served as "/index.html". A path with one is left as it came, which
// names no file.
size_t decodePath(void *, MHD_Connection *, char *path)
{
    std::string decoded;
    for (const char *at = path; *at != 0; ++at) {
        const bool escape = at[0] == '%' && std::isxdigit(static_cast<unsigned char>(at[1]))
            && std::isxdigit(static_cast<unsigned char>(at[2]));
        if (!escape) {
            decoded += *at;
            continue;
        }
        const char hex[3] = {at[1], at[2], 0};
        const char byte = static_cast<char>(std::strtol(hex, nullptr, 16));
        if (byte == 0)
            return std::strlen(path);
        decoded += byte;
        at += 2;
    }
    std::memcpy(path, decoded.data(), decoded.size());
    path[decoded.size()] = 0;
    return decoded.size();
}

// The table's responder decides; this only hands its answer to
// libmicrohttpd, which sends no body for HEAD but counts it.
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

    site_request request{};
    request.method = method;
    request.path = url;
    request.path_length = std::strlen(url);
    request.accept_encoding = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Accept-Encoding");
    request.if_none_match = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "If-None-Match");
    request.single_page_app = 1;
    site_response answered;
    site_respond(&request, &answered);

    MHD_Response *response = nullptr;
    if (answered.status == MHD_HTTP_NOT_MODIFIED) {
        // libmicrohttpd sends no body with a 304 but says how long it is:
        // an empty one would say "Content-Length: 0", where RFC 9110 (8.6)
        // allows only the 200's length. The size is given; nothing is read.
        response = MHD_create_response_from_callback(
            answered.content_length, 1, [](void *, uint64_t, char *, size_t) -> ssize_t { return MHD_CONTENT_READER_END_OF_STREAM; },
            nullptr, nullptr);
    } else if (answered.inflate) {
        std::string bytes;
        if (!example::inflated(*answered.file, &bytes)) {
            static const char failed[] = "Cannot inflate the file\n";
            response = MHD_create_response_from_buffer(sizeof failed - 1, const_cast<char *>(failed),
                                                       MHD_RESPMEM_PERSISTENT);
            const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_INTERNAL_SERVER_ERROR, response);
            MHD_destroy_response(response);
            return queued;
        }
        response = MHD_create_response_from_buffer(bytes.size(), &bytes[0], MHD_RESPMEM_MUST_COPY);
    } else {
        // The table's bytes live as long as the program: nothing is copied.
        response = MHD_create_response_from_buffer(answered.body_length,
                                                   const_cast<unsigned char *>(answered.body),
                                                   MHD_RESPMEM_PERSISTENT);
    }
    for (size_t i = 0; i < answered.header_count; ++i)
        MHD_add_response_header(response, answered.headers[i].name, answered.headers[i].value);
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned int>(answered.status), response);
    MHD_destroy_response(response);
    return queued;
}

} // namespace

int main(int argc, char **argv)
{
    const long port = example::port(argc, argv);
    if (port < 0)
        return 2;
    // The signals that end the program are taken on this thread, with the
    // server's threads started with them blocked.
    const sigset_t stop = example::blockStopSignals();

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // epoll (or poll) where the system has it: select() stops at 1,024
    // sockets, and then serves nobody.
    MHD_Daemon *daemon = MHD_start_daemon(MHD_USE_AUTO_INTERNAL_THREAD | MHD_USE_ERROR_LOG,
                                          static_cast<uint16_t>(port), nullptr, nullptr, &answer, nullptr,
                                          MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_CONNECTION_TIMEOUT,
                                          10u, MHD_OPTION_PER_IP_CONNECTION_LIMIT, 64u,
                                          MHD_OPTION_CONNECTION_LIMIT, 4000u, MHD_OPTION_UNESCAPE_CALLBACK,
                                          &decodePath, nullptr, MHD_OPTION_END);
    if (!daemon) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%ld\n", argv[0], port);
        return 1;
    }
    const MHD_DaemonInfo *info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    std::printf("http://127.0.0.1:%u/ serves %zu files\n", info ? info->port : unsigned(port),
                site_file::all().size());
    std::fflush(stdout);

    example::waitForStop(stop);
    MHD_stop_daemon(daemon);
    return 0;
}

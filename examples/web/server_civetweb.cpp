// The example site served by CivetWeb: the same table and responder as the
// libmicrohttpd server, the same command line and the same answers.
//
//   marovex-web-civetweb [PORT]     (PORT 0: any free port; 8080 by default)
//
// CivetWeb gives each connection a thread until it is answered or idle for
// the request timeout: 256 threads and 3 seconds, so that a thousand
// half-sent requests hold the others up for seconds, not minutes.

#include "site.h"

#include "example.h"

#include <civetweb.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// CivetWeb would decode the path as a C string, where a "%00" cuts it
// short, and remove ".." on its own: it is told not to ("decode_url"), and
// the path is decoded here from the request as sent, so that the responder
// sees it whole.
bool decodedPath(const char *uri, std::string *path)
{
    const char *end = std::strpbrk(uri, "?#");
    const size_t length = end ? size_t(end - uri) : std::strlen(uri);
    for (size_t at = 0; at < length; ++at) {
        if (uri[at] != '%') {
            *path += uri[at];
            continue;
        }
        if (at + 2 >= length || !std::isxdigit(static_cast<unsigned char>(uri[at + 1]))
            || !std::isxdigit(static_cast<unsigned char>(uri[at + 2])))
            return false;
        const char hex[3] = {uri[at + 1], uri[at + 2], 0};
        *path += static_cast<char>(std::strtol(hex, nullptr, 16));
        at += 2;
    }
    return true;
}

int answer(mg_connection *connection, void *)
{
    const mg_request_info *info = mg_get_request_info(connection);
    std::string path;
    const char *raw = info->local_uri_raw ? info->local_uri_raw : "";
    site_request asked{};
    asked.method = info->request_method;
    // A broken escape is left as it came, which names no file.
    if (!decodedPath(raw, &path))
        path = raw;
    asked.path = path.data();
    asked.path_length = path.size();
    asked.accept_encoding = mg_get_header(connection, "Accept-Encoding");
    asked.if_none_match = mg_get_header(connection, "If-None-Match");
    asked.single_page_app = 1;
    site_response answered;
    site_respond(&asked, &answered);

    const unsigned char *body = answered.body;
    size_t length = answered.body_length;
    std::string inflated;
    if (answered.inflate) {
        if (!example::inflated(*answered.file, &inflated)) {
            mg_send_http_error(connection, 500, "Cannot inflate the file\n");
            return 500;
        }
        body = reinterpret_cast<const unsigned char *>(inflated.data());
        length = inflated.size();
    }
    mg_response_header_start(connection, answered.status);
    for (size_t i = 0; i < answered.header_count; ++i)
        mg_response_header_add(connection, answered.headers[i].name, answered.headers[i].value, -1);
    // A 304 says the 200's length or none; a HEAD the length it would send.
    const std::string contentLength = std::to_string(answered.content_length);
    mg_response_header_add(connection, "Content-Length", contentLength.c_str(), -1);
    mg_response_header_send(connection);
    if (answered.status != 304 && std::strcmp(info->request_method, "HEAD") != 0)
        mg_write(connection, body, length);
    return answered.status;
}

} // namespace

int main(int argc, char **argv)
{
    const long port = example::port(argc, argv);
    if (port < 0)
        return 2;
    const sigset_t stop = example::blockStopSignals();

    const std::string listening = "127.0.0.1:" + std::to_string(port);
    const char *options[] = {"listening_ports", listening.c_str(),
                             "num_threads", "256",
                             "request_timeout_ms", "3000",
                             "keep_alive_timeout_ms", "3000",
                             "listen_backlog", "4096",
                             "decode_url", "no",
                             "connection_queue", "4096",
                             nullptr};
    mg_init_library(0);
    mg_callbacks callbacks{};
    mg_context *server = mg_start(&callbacks, nullptr, options);
    if (!server) {
        std::fprintf(stderr, "%s: cannot listen on %s\n", argv[0], listening.c_str());
        return 1;
    }
    // Every path, every method: the responder answers them all.
    mg_set_request_handler(server, "**", answer, nullptr);
    mg_server_port bound{};
    mg_get_server_ports(server, 1, &bound);
    std::printf("http://127.0.0.1:%d/ serves %zu files\n", bound.port, site_file::all().size());
    std::fflush(stdout);

    example::waitForStop(stop);
    mg_stop(server);
    mg_exit_library();
    return 0;
}

// The example site served by cpp-httplib: the same table and responder as
// the libmicrohttpd server, the same command line and the same answers.
//
//   marovex-web-httplib [PORT]     (PORT 0: any free port; 8080 by default)
//
// cpp-httplib gives each connection a thread of its pool until it is
// answered or idle for the read timeout: 256 threads and 3 seconds, so that
// a thousand half-sent requests hold the others up for seconds, not minutes.

#include "site.h"

#include "example.h"

#include <httplib.h>

#include <sys/socket.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

void answer(const httplib::Request &request, httplib::Response &response)
{
    site_request asked{};
    asked.method = request.method.c_str();
    // cpp-httplib decodes the path into a string that keeps a "%00" as a
    // NUL; the responder sees the length and names no file for it.
    asked.path = request.path.data();
    asked.path_length = request.path.size();
    const std::string acceptEncoding = request.get_header_value("Accept-Encoding");
    const std::string ifNoneMatch = request.get_header_value("If-None-Match");
    asked.accept_encoding = request.has_header("Accept-Encoding") ? acceptEncoding.c_str() : nullptr;
    asked.if_none_match = request.has_header("If-None-Match") ? ifNoneMatch.c_str() : nullptr;
    asked.single_page_app = 1;
    site_response answered;
    site_respond(&asked, &answered);

    response.status = answered.status;
    const char *type = "application/octet-stream";
    for (size_t i = 0; i < answered.header_count; ++i) {
        if (std::strcmp(answered.headers[i].name, "Content-Type") == 0)
            type = answered.headers[i].value;
        else
            response.set_header(answered.headers[i].name, answered.headers[i].value);
    }
    if (answered.status == 304) {
        // cpp-httplib would say "Content-Length: 0" for the empty body,
        // where RFC 9110 (8.6) allows only the 200's length.
        response.set_header("Content-Length", std::to_string(answered.content_length));
        return;
    }

    // The body is given through a provider of known length: cpp-httplib
    // built with zlib (as Debian builds it) compresses a body set as a
    // string for any client that names gzip, which would send the file
    // under a tag that is not its own. A provider is sent as it is.
    const unsigned char *body = answered.body;
    size_t length = answered.body_length;
    std::shared_ptr<std::string> inflated;
    if (answered.inflate) {
        inflated = std::make_shared<std::string>();
        if (!example::inflated(*answered.file, inflated.get())) {
            response.status = 500;
            response.set_content("Cannot inflate the file\n", "text/plain; charset=utf-8");
            return;
        }
        body = reinterpret_cast<const unsigned char *>(inflated->data());
        length = inflated->size();
    }
    if (length == 0) {
        response.set_header("Content-Length", "0");
        response.set_header("Content-Type", type);
        return;
    }
    response.set_content_provider(
        length, type, [body, length, inflated](size_t offset, size_t size, httplib::DataSink &sink) {
            sink.write(reinterpret_cast<const char *>(body) + offset, std::min(size, length - offset));
            return true;
        });
}

} // namespace

int main(int argc, char **argv)
{
    const long port = example::port(argc, argv);
    if (port < 0)
        return 2;
    const sigset_t stop = example::blockStopSignals();

    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(256); };
    server.set_read_timeout(3, 0);
    // cpp-httplib listens with a queue of 5 connections: a burst of clients
    // beyond that is dropped and retried for a minute. The socket is kept
    // here and listened on again with the system's longest queue.
    int listening = -1;
    server.set_socket_options([&listening](int socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });
    server.set_keep_alive_timeout(3);
    // Every method comes to the responder, which answers 405 to all but
    // GET and HEAD (cpp-httplib routes HEAD with GET).
    const char *everything = ".*";
    server.Get(everything, answer);
    server.Post(everything, answer);
    server.Put(everything, answer);
    server.Patch(everything, answer);
    server.Delete(everything, answer);
    server.Options(everything, answer);

    const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                                : (server.bind_to_port("127.0.0.1", static_cast<int>(port)) ? int(port) : -1);
    if (bound < 0) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%ld\n", argv[0], port);
        return 1;
    }
    ::listen(listening, SOMAXCONN);
    std::thread serving([&server] { server.listen_after_bind(); });
    std::printf("http://127.0.0.1:%d/ serves %zu files\n", bound, site_file::all().size());
    std::fflush(stdout);

    example::waitForStop(stop);
    server.stop();
    serving.join();
    return 0;
}

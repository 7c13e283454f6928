// What the example servers share besides the table: the port they are
// asked for, the signals that stop them, and a gzip member inflated for a
// client that takes no gzip. Each server includes it after "site.h".
#pragma once

#include <zlib.h>

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace example {

// The port from the command line, 8080 without one; -1 after printing the
// usage when it is not a whole number from 0 to 65535 ("abc" or "80x" would
// otherwise read as 0 or 80 and start the server somewhere nobody asked for).
inline long port(int argc, char **argv)
{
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
        return -1;
    }
    return port;
}

// Blocks SIGINT and SIGTERM, before the server starts its threads, which
// inherit the mask: only waitForStop() takes them.
inline sigset_t blockStopSignals()
{
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    return stop;
}

inline void waitForStop(const sigset_t &stop)
{
    int signal = 0;
    sigwait(&stop, &signal);
}

// The file's own bytes from its gzip member.
inline bool inflated(const site_file &file, std::string *bytes)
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

} // namespace example

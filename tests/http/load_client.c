/* A load of slow and normal clients against a web server on this machine.
 *
 *   load_client PORT SLOW NORMAL PATH SECONDS
 *
 * First SLOW connections from 127.0.0.1 each send half a request and then
 * nothing, as a client that wants to hold the server's connections does;
 * then NORMAL connections, spread over the addresses 127.0.1.1 to
 * 127.0.1.250 (other clients), each ask for PATH with "Connection: close"
 * and read the whole answer. It passes when every normal connection got a
 * 200 with as many bytes as its Content-Length says within SECONDS of its
 * own start, however long it waited for the slow ones to time out: a
 * refused, reset or unanswered one fails. What happened to the slow ones is
 * only told. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

enum state { CONNECTING, READING, DONE };

struct connection {
	int fd;
	int slow;
	enum state state;
	double started;
	double finished;
	char head[1024]; /* the start of the answer, for its status and length */
	size_t head_length;
	size_t received;
	int ok;
	int refused;
};

static double now(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* A non-blocking connection to the port, from the given loopback address. */
static int open_connection(unsigned short port, const char *from)
{
	struct sockaddr_in local, server;
	const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
	if (fd < 0)
		return -1;
	memset(&local, 0, sizeof local);
	local.sin_family = AF_INET;
	inet_pton(AF_INET, from, &local.sin_addr);
	if (bind(fd, (struct sockaddr *)&local, sizeof local) != 0) {
		close(fd);
		return -1;
	}
	memset(&server, 0, sizeof server);
	server.sin_family = AF_INET;
	server.sin_port = htons(port);
	server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (connect(fd, (struct sockaddr *)&server, sizeof server) != 0 && errno != EINPROGRESS) {
		close(fd);
		return -1;
	}
	return fd;
}

static void send_all(int fd, const char *text)
{
	size_t sent = 0;
	const size_t length = strlen(text);
	while (sent < length) {
		const ssize_t n = send(fd, text + sent, length - sent, MSG_NOSIGNAL);
		if (n <= 0)
			return;
		sent += (size_t)n;
	}
}

/* Whether the answer read is a 200 with all of its Content-Length. */
static int complete(const struct connection *c)
{
	const char *end, *length;
	if (c->head_length < 12 || memcmp(c->head, "HTTP/1.1 200", 12) != 0)
		return 0;
	end = strstr(c->head, "\r\n\r\n");
	length = strcasestr(c->head, "\r\nContent-Length:");
	if (end == NULL || length == NULL || length > end)
		return 0;
	return c->received == (size_t)(end + 4 - c->head) + strtoul(length + 17, NULL, 10);
}

int main(int argc, char **argv)
{
	struct rlimit files;
	struct connection *all;
	struct pollfd *polled;
	char request[512];
	unsigned short port;
	int slow, normal, total, i, waiting, seconds;
	int slow_open = 0, slow_closed = 0, answered = 0, refused = 0, failed = 0, unanswered = 0;
	double slowest = 0, started = now(), slow_phase = 0;

	if (argc != 6) {
		fprintf(stderr, "usage: %s PORT SLOW NORMAL PATH SECONDS\n", argv[0]);
		return 2;
	}
	port = (unsigned short)atoi(argv[1]);
	slow = atoi(argv[2]);
	normal = atoi(argv[3]);
	seconds = atoi(argv[5]);
	total = slow + normal;
	snprintf(request, sizeof request, "GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", argv[4]);

	/* Each connection is a file here and one at the server. */
	getrlimit(RLIMIT_NOFILE, &files);
	if (files.rlim_cur < (rlim_t)total + 64) {
		files.rlim_cur = files.rlim_max;
		setrlimit(RLIMIT_NOFILE, &files);
		getrlimit(RLIMIT_NOFILE, &files);
		if (files.rlim_cur < (rlim_t)total + 64) {
			printf("SKIP: %d connections need more files than the %lu allowed\n", total,
			       (unsigned long)files.rlim_cur);
			return 77;
		}
	}
	all = calloc((size_t)total, sizeof *all);
	polled = calloc((size_t)total, sizeof *polled);
	if (all == NULL || polled == NULL)
		return 1;

	for (i = 0; i < total; ++i) {
		char from[32];
		struct connection *c = &all[i];
		c->slow = i < slow;
		if (c->slow)
			strcpy(from, "127.0.0.1");
		else
			snprintf(from, sizeof from, "127.0.1.%d", 1 + (i - slow) % 250);
		c->started = now();
		if (i == slow)
			slow_phase = c->started - started;
		c->fd = open_connection(port, from);
		c->state = c->fd < 0 ? DONE : CONNECTING;
		c->refused = c->fd < 0;
		/* The slow ones go first, and hold what they can before any other
		   client comes; a slow one is sent half a request once connected. */
		if (i == slow - 1 || (c->slow && i % 100 == 99)) {
			int j;
			for (j = 0; j <= i; ++j) {
				struct pollfd p = {all[j].fd, POLLOUT, 0};
				if (all[j].state == CONNECTING && poll(&p, 1, 200) == 1) {
					int error = 0;
					socklen_t size = sizeof error;
					getsockopt(all[j].fd, SOL_SOCKET, SO_ERROR, &error, &size);
					if (error == 0) {
						send_all(all[j].fd, "GET / HTTP/1.1\r\nHost: slow\r\n");
						all[j].state = READING;
						++slow_open;
					} else {
						all[j].state = DONE;
					}
				}
			}
		}
	}

	for (;;) {
		int n = 0;
		waiting = 0;
		for (i = 0; i < total; ++i) {
			struct connection *c = &all[i];
			polled[i].fd = c->state == DONE ? -1 : c->fd;
			polled[i].events = c->state == CONNECTING ? POLLOUT : POLLIN;
			polled[i].revents = 0;
			if (!c->slow && c->state != DONE && now() - c->started <= seconds)
				++waiting;
		}
		if (waiting == 0)
			break;
		n = poll(polled, (nfds_t)total, 1000);
		if (n < 0 && errno != EINTR)
			break;
		for (i = 0; i < total && n > 0; ++i) {
			struct connection *c = &all[i];
			if (polled[i].revents == 0)
				continue;
			if (c->state == CONNECTING) {
				int error = 0;
				socklen_t size = sizeof error;
				getsockopt(c->fd, SOL_SOCKET, SO_ERROR, &error, &size);
				if (error != 0) {
					c->state = DONE;
					c->refused = 1;
				} else {
					send_all(c->fd, c->slow ? "GET / HTTP/1.1\r\nHost: slow\r\n" : request);
					c->state = READING;
				}
			} else {
				char buffer[65536];
				const ssize_t got = recv(c->fd, buffer, sizeof buffer, 0);
				if (got > 0) {
					size_t keep = sizeof c->head - 1 - c->head_length;
					if (keep > (size_t)got)
						keep = (size_t)got;
					memcpy(c->head + c->head_length, buffer, keep);
					c->head_length += keep;
					c->received += (size_t)got;
				} else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
					c->state = DONE;
					c->finished = now();
					c->ok = got == 0 && complete(c);
				}
			}
		}
	}

	for (i = 0; i < total; ++i) {
		const struct connection *c = &all[i];
		if (c->slow) {
			slow_closed += c->state == DONE && !c->refused;
		} else if (c->ok) {
			++answered;
			if (c->finished - c->started > slowest)
				slowest = c->finished - c->started;
		} else if (c->refused) {
			++refused;
		} else if (c->state == DONE) {
			++failed;
		} else {
			++unanswered;
		}
	}
	printf("slow: %d connected of %d in %.1f s, %d closed by the server; normal: %d answered in full of %d, "
	       "%d refused, %d closed or cut short, %d unanswered after %d s; the slowest answer took %.1f s\n",
	       slow_open, slow, slow_phase, slow_closed, answered, normal, refused, failed, unanswered, seconds, slowest);
	for (i = 0; i < total; ++i)
		if (all[i].fd >= 0)
			close(all[i].fd);
	free(all);
	free(polled);
	return answered == normal ? 0 : 1;
}

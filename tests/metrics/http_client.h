/*
 * request() joins the steps: connectTo opens the socket, readAll collects the answer and
 * parseReply splits it; scrape() is the same for /metrics with an optional bearer token. A failed
 * connect, a failed send or an unreadable answer gives status 0 instead of an exception. The steps
 * can also be called alone, to hold a connection open or send raw bytes.
 */
#pragma once

// A small blocking HTTP/1.1 client for the endpoint's tests: one request on a
// connection of its own, read until the server closes it. Header-only.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace metricstest {

struct HttpReply {
    int status = 0;  // 0: no answer
    std::string head;
    std::string body;
};

// A connected socket, or -1.
inline int connectTo(const std::string& address, int port) {
    // Only an IPv6 address contains a colon.
    const bool v6 = address.find(':') != std::string::npos;
    // Large enough and suitably aligned for either address family.
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (v6) {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(storage);
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET6, address.c_str(), &in6.sin6_addr);
        length = sizeof in6;
    } else {
        auto& in4 = reinterpret_cast<sockaddr_in&>(storage);
        in4.sin_family = AF_INET;
        in4.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, address.c_str(), &in4.sin_addr);
        length = sizeof in4;
    }
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads until the peer closes or nothing comes for `quietMs`.
inline std::string readAll(int fd, int quietMs = 10000) {
    std::string in;
    char buffer[65536];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        // The wait starts afresh after each read, so it limits the silence between bytes and not
        // the whole answer.
        if (::poll(&ready, 1, quietMs) <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        in.append(buffer, static_cast<std::size_t>(n));
    }
    return in;
}

inline HttpReply parseReply(const std::string& in) {
    HttpReply reply;
    const auto end = in.find("\r\n\r\n");
    if (in.rfind("HTTP/1.", 0) != 0 || end == std::string::npos) return reply;
    // "HTTP/1.1 " is nine characters long, so the status code starts at offset 9.
    reply.status = std::atoi(in.c_str() + 9);
    reply.head = in.substr(0, end);
    reply.body = in.substr(end + 4);
    return reply;
}

// `headers`: whole header lines, each ending in "\r\n".
inline HttpReply request(const std::string& address, int port, const std::string& method, const std::string& path,
                         const std::string& headers = "") {
    const int fd = connectTo(address, port);
    if (fd < 0) return {};
    // Asking the server to close matters: readAll has no other sign of the end and would wait out
    // its quiet time.
    const std::string text = method + " " + path + " HTTP/1.1\r\nHost: metrics\r\nConnection: close\r\n" + headers +
                             "\r\n";
    // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would end the test
    // program. A partial send counts as failed.
    if (::send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
        ::close(fd);
        return {};
    }
    HttpReply reply = parseReply(readAll(fd));
    ::close(fd);
    return reply;
}

inline HttpReply scrape(const std::string& address, int port, const std::string& token = "") {
    return request(address, port, "GET", "/metrics", token.empty() ? "" : "Authorization: Bearer " + token + "\r\n");
}

}  // namespace metricstest

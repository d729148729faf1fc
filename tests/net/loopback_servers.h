#pragma once

// Small peers for the probe tests. Each binds to a given IPv4 or IPv6 address
// (loopback, or an address of a test namespace when it is created on a thread
// inside one); an IPv6 address may carry a zone ("fe80::2%eth0").

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace probetest {

// An owned socket, closed on destruction.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket();
    Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

// A socket of `type` bound to `address` and `port` (0: a free one); throws on failure.
Socket boundSocket(int type, const std::string& address, std::uint16_t port = 0);
std::uint16_t localPort(int fd);

// A TCP port that is bound but not listening, so every SYN is answered with a reset.
class ClosedTcpPort {
public:
    explicit ClosedTcpPort(const std::string& address = "127.0.0.1");
    std::uint16_t port() const { return port_; }

private:
    Socket socket_;
    std::uint16_t port_;
};

// A UDP port that nothing is bound to (free at the moment of the call).
std::uint16_t freeUdpPort(const std::string& address = "127.0.0.1");

// A TCP listener that never accepts: connects complete in the kernel's backlog.
class TcpListener {
public:
    explicit TcpListener(const std::string& address = "127.0.0.1", int backlog = 128);
    std::uint16_t port() const { return port_; }

private:
    Socket socket_;
    std::uint16_t port_;
};

// Receives datagrams and, unless silent, answers each with `reply`.
class UdpResponder {
public:
    UdpResponder(const std::string& address, bool silent, std::string reply = {}, std::uint16_t port = 0);
    ~UdpResponder();
    std::uint16_t port() const { return port_; }
    // Every datagram received so far.
    std::vector<std::string> received() const;

private:
    void serve();

    Socket socket_;
    std::uint16_t port_;
    bool silent_;
    std::string reply_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    std::thread thread_;
};

// Accepts TCP connections and hands each to `behaviour` on a thread of its own.
// `stopping()` tells a long-running behaviour to end.
class ScriptedTcpServer {
public:
    using Behaviour = std::function<void(int fd, const std::atomic<bool>& stopping)>;
    ScriptedTcpServer(const std::string& address, Behaviour behaviour);
    ~ScriptedTcpServer();
    std::uint16_t port() const { return port_; }

private:
    void acceptLoop();

    Socket socket_;
    std::uint16_t port_;
    Behaviour behaviour_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::thread> handlers_;
    std::thread acceptor_;
};

// Reads what the client sends until an empty line (or 1 s of silence).
std::string readHttpRequest(int fd);
// Sends all of `data`; false once the peer has gone.
bool sendAll(int fd, const std::string& data);

// Behaviours of an HTTP server: answer with `response` and close; stream
// `prefix` and then `chunk` again and again until the client goes.
ScriptedTcpServer::Behaviour answerWith(std::string response, std::string* requestSeen = nullptr,
                                        std::mutex* requestMutex = nullptr);
ScriptedTcpServer::Behaviour streamWithoutEnd(std::string prefix, std::string chunk, int pauseMs = 0);

}  // namespace probetest

/*
 * Provides the loopback peers that the probe tests talk to. All of them get their socket from
 * boundSocket(), which picks the address family from the text, and read the actual port back with
 * localPort(). The UDP responder and the scripted TCP server run threads that poll in steps of 20
 * ms, so they notice the stop flag their destructors set before joining. The functions at the end
 * read a request, send data and build the scripts that a TCP server runs for each connection.
 */
#include "loopback_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace probetest {

Socket::~Socket()
{
    if (fd_ >= 0) ::close(fd_);
}

Socket& Socket::operator=(Socket&& other) noexcept
{
    // Without this check a self-assignment would close the descriptor it is meant to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        // Leaves the source empty, so its destructor does not close the descriptor a second time.
        other.fd_ = -1;
    }
    return *this;
}

Socket boundSocket(int type, const std::string& address, std::uint16_t port)
{
    // A colon occurs in IPv6 literals but not in IPv4 ones. Host names are not resolved here,
    // since inet_pton() accepts literals only.
    const bool ipv6 = address.find(':') != std::string::npos;
    Socket socket(::socket(ipv6 ? AF_INET6 : AF_INET, type | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    const int on = 1;
    ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Large enough for either family, and zeroed so that fields not set below, such as the scope,
    // start at 0.
    sockaddr_storage local{};
    socklen_t length = 0;
    bool parsed = false;
    if (ipv6) {
        auto* local6 = reinterpret_cast<sockaddr_in6*>(&local);
        local6->sin6_family = AF_INET6;
        local6->sin6_port = htons(port);
        // In "fe80::1%lo" the part before the sign is the address and the part after it names the
        // interface. Without a sign, substr() takes the whole text.
        const std::size_t percent = address.find('%');
        parsed = ::inet_pton(AF_INET6, address.substr(0, percent).c_str(), &local6->sin6_addr) == 1;
        if (percent != std::string::npos) local6->sin6_scope_id = ::if_nametoindex(address.substr(percent + 1).c_str());
        // Only the address asked for: an IPv4 peer must not answer for it.
        ::setsockopt(socket.get(), IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        length = sizeof(sockaddr_in6);
    } else {
        auto* local4 = reinterpret_cast<sockaddr_in*>(&local);
        local4->sin_family = AF_INET;
        local4->sin_port = htons(port);
        parsed = ::inet_pton(AF_INET, address.c_str(), &local4->sin_addr) == 1;
        length = sizeof(sockaddr_in);
    }
    // A literal that did not parse never reaches bind(). The descriptor is closed by the Socket
    // when the exception leaves.
    if (!parsed || ::bind(socket.get(), reinterpret_cast<sockaddr*>(&local), length) != 0)
        throw std::runtime_error("bind " + address + ": " + std::strerror(errno));
    return socket;
}

std::uint16_t localPort(int fd)
{
    // Binding to port 0 lets the kernel choose, and only the bound socket can tell which port it
    // chose.
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port);
}

// The socket is bound but not put into listening, so the port stays taken while connects to it are
// refused.
ClosedTcpPort::ClosedTcpPort(const std::string& address)
    : socket_(boundSocket(SOCK_STREAM, address)), port_(localPort(socket_.get()))
{
}

std::uint16_t freeUdpPort(const std::string& address)
{
    // Closed again on return, so nothing holds the port and a datagram sent there draws a port
    // unreachable.
    const Socket socket = boundSocket(SOCK_DGRAM, address);
    return localPort(socket.get());
}

TcpListener::TcpListener(const std::string& address, int backlog)
    : socket_(boundSocket(SOCK_STREAM, address)), port_(localPort(socket_.get()))
{
    ::listen(socket_.get(), backlog);
}

// The thread starts in the initialiser list and uses the other members, so thread_ has to be
// declared after them.
UdpResponder::UdpResponder(const std::string& address, bool silent, std::string reply, std::uint16_t port)
    : socket_(boundSocket(SOCK_DGRAM, address, port)),
      port_(localPort(socket_.get())),
      silent_(silent),
      reply_(std::move(reply)),
      thread_([this] { serve(); })
{
}

UdpResponder::~UdpResponder()
{
    stopping_ = true;
    thread_.join();
}

std::vector<std::string> UdpResponder::received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

void UdpResponder::serve()
{
    char buffer[2048];
    while (!stopping_) {
        pollfd entry{socket_.get(), POLLIN, 0};
        // Time-outs and errors both lead back to the stop flag, so the destructor waits about 20
        // ms at most for an idle thread.
        if (::poll(&entry, 1, 20) <= 0) continue;
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const ssize_t n = ::recvfrom(socket_.get(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &length);
        if (n < 0) continue;
        {
            // Recorded before the reply goes out, so a client that has its reply will find its
            // datagram in received(). The lock is released before sending.
            std::lock_guard lock(mutex_);
            received_.emplace_back(buffer, static_cast<std::size_t>(n));
        }
        if (!silent_)
            ::sendto(socket_.get(), reply_.data(), reply_.size(), 0, reinterpret_cast<sockaddr*>(&peer), length);
    }
}

ScriptedTcpServer::ScriptedTcpServer(const std::string& address, Behaviour behaviour)
    : socket_(boundSocket(SOCK_STREAM, address)), port_(localPort(socket_.get())), behaviour_(std::move(behaviour))
{
    ::listen(socket_.get(), 1024);
    ::fcntl(socket_.get(), F_SETFL, O_NONBLOCK);
    // Started last, once the socket listens and is non-blocking, because acceptLoop() relies on
    // both.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

ScriptedTcpServer::~ScriptedTcpServer()
{
    stopping_ = true;
    // The acceptor goes first, so that no handler can be added while the list is being joined. A
    // script has to return soon after the stop flag is set, or this waits for it.
    acceptor_.join();
    std::lock_guard lock(mutex_);
    for (std::thread& handler : handlers_) handler.join();
}

void ScriptedTcpServer::acceptLoop()
{
    while (!stopping_) {
        pollfd entry{socket_.get(), POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0) continue;
        // Takes every waiting connection. The loop ends because accept4() on the non-blocking
        // socket fails once the queue is empty.
        for (;;) {
            const int fd = ::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) break;
            std::lock_guard lock(mutex_);
            // The descriptor is captured by value and belongs to this thread, which closes it
            // after the script. Scripts must not close it themselves, and may run in parallel.
            handlers_.emplace_back([this, fd] {
                behaviour_(fd, stopping_);
                ::close(fd);
            });
        }
    }
}

std::string readHttpRequest(int fd)
{
    std::string request;
    char buffer[1024];
    // Searches all the text so far, so an ending split over two reads is found. A second without
    // data, a close or an error also ends the loop, and whatever has arrived is returned.
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 1000) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    return request;
}

bool sendAll(int fd, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        // May take only part of the data, hence the loop. The flag turns a write to a closed
        // connection into an error instead of a SIGPIPE that would end the test program.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// The script keeps both pointers, so their targets must outlive the server. If requestSeen is
// given, requestMutex must be too.
ScriptedTcpServer::Behaviour answerWith(std::string response, std::string* requestSeen, std::mutex* requestMutex)
{
    return [response = std::move(response), requestSeen, requestMutex](int fd, const std::atomic<bool>&) {
        const std::string request = readHttpRequest(fd);
        if (requestSeen) {
            std::lock_guard lock(*requestMutex);
            *requestSeen = request;
        }
        sendAll(fd, response);
    };
}

ScriptedTcpServer::Behaviour streamWithoutEnd(std::string prefix, std::string chunk, int pauseMs)
{
    return [prefix = std::move(prefix), chunk = std::move(chunk), pauseMs](int fd, const std::atomic<bool>& stopping) {
        // The content does not matter. A client that sends no blank line, as in a TLS handshake,
        // holds this up until it has been quiet for a second.
        readHttpRequest(fd);
        if (!sendAll(fd, prefix)) return;
        // Ends when the server stops or the client has gone, as sendAll() then fails.
        while (!stopping && sendAll(fd, chunk)) {
            if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    };
}

}  // namespace probetest

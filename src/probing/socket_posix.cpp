#include "probing/socket_posix.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "logging/logger.h"
#include "probing/probe_interrupt_posix.h"
#include "probing/sensor.h"

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

int FileDescriptor::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int Deadline::remainingMs() const
{
    const std::int64_t left = atMillis_ - monotonicMillis();
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, INT32_MAX));
}

int Deadline::cap(int limitMs) const
{
    return std::min(std::max(limitMs, 0), remainingMs());
}

std::optional<sockaddr_in> resolveFirstIpv4(const std::string& host, std::optional<std::uint16_t> port,
                                            int socketType, std::string* reason)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = socketType;
    addrinfo* answer = nullptr;
    const std::string service = port ? std::to_string(*port) : std::string();
    if (const int code = ::getaddrinfo(host.c_str(), port ? service.c_str() : nullptr, &hints, &answer); code != 0) {
        if (reason)
            *reason = "the name " + host + " could not be resolved: " +
                      (code == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(code));
        return std::nullopt;
    }
    std::optional<sockaddr_in> first;
    if (answer && answer->ai_family == AF_INET && answer->ai_addrlen >= sizeof(sockaddr_in)) {
        sockaddr_in address{};
        std::memcpy(&address, answer->ai_addr, sizeof address);
        first = address;
    }
    ::freeaddrinfo(answer);
    if (!first && reason) *reason = "the name " + host + " has no IPv4 address";
    return first;
}

FileDescriptor openSocket(int socketType, int protocol)
{
    return FileDescriptor(::socket(AF_INET, socketType | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol));
}

FileDescriptor openProbeSocket(int socketType, std::string& reason)
{
    const bool stream = socketType == SOCK_STREAM;
    FileDescriptor socket = openSocket(socketType, stream ? IPPROTO_TCP : IPPROTO_UDP);
    if (socket.valid()) return socket;
    const int error = errno;
    reason = std::string("could not open a ") + (stream ? "TCP" : "UDP") + " socket: " + std::strerror(error);
    static std::atomic_flag tcpLogged = ATOMIC_FLAG_INIT;
    static std::atomic_flag udpLogged = ATOMIC_FLAG_INIT;
    logOnce(stream ? tcpLogged : udpLogged, LogLevel::Error, "Could not open a %s socket: %s", stream ? "TCP" : "UDP",
            std::strerror(error));
    return socket;
}

int waitForEvents(int fd, short events, int timeoutMs)
{
    const ProbeInterrupt* interrupt = ProbeInterrupt::current();
    const Deadline deadline(monotonicMillis() + std::max(timeoutMs, 0));
    for (;;) {
        pollfd entries[2] = {{fd, events, 0}, {interrupt ? interrupt->fd() : -1, POLLIN, 0}};
        const int ready = ::poll(entries, 2, deadline.remainingMs());
        if (entries[1].revents & POLLIN) {
            errno = ECANCELED;
            return -1;
        }
        if (ready > 0) return entries[0].revents;
        if (ready == 0) return 0;
        if (errno != EINTR) return -1;
    }
}

ConnectOutcome connectWithin(int fd, const sockaddr_in& address, int timeoutMs)
{
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return {ConnectOutcome::Kind::Connected, 0};
    if (errno != EINPROGRESS && errno != EINTR) return {ConnectOutcome::Kind::FailedAtOnce, errno};

    const int events = waitForEvents(fd, POLLOUT, timeoutMs);
    if (events < 0) return {ConnectOutcome::Kind::WaitFailed, errno};
    if (events == 0) return {ConnectOutcome::Kind::TimedOut, 0};
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return {ConnectOutcome::Kind::WaitFailed, errno};
    if (error != 0) return {ConnectOutcome::Kind::FailedDuringWait, error};
    return {ConnectOutcome::Kind::Connected, 0};
}

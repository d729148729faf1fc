/*
 * Provides the socket groundwork for probes: descriptor ownership, deadlines, name resolution,
 * socket creation and interruptible waits. A probe resolves a host to one address, opens a
 * non-blocking socket of that address's family, then connects or waits under a time limit.
 * Failures come back as values, with a sentence for a person or an errno, and not as exceptions.
 * Waits also poll the interrupt set for the calling thread, if there is one.
 */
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
#include "model/host_address.h"
#include "probing/probe_interrupt_posix.h"
#include "probing/sensor.h"

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Without this test, moving a descriptor onto itself would close it and keep the dead number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

// Ownership passes to the caller, who must close the descriptor; the destructor then has nothing
// to close.
int FileDescriptor::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int Deadline::remainingMs() const
{
    const std::int64_t left = atMillis_ - monotonicMillis();
    // A passed deadline gives 0, which makes poll return at once; a negative number would make it
    // wait forever. The upper bound keeps the cast to int from overflowing.
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, INT32_MAX));
}

int Deadline::cap(int limitMs) const
{
    // With 200 ms left, a limit of 500 gives 200 and a limit of 50 gives 50; a negative limit
    // gives 0.
    return std::min(std::max(limitMs, 0), remainingMs());
}

namespace {

int resolverFamily(AddressFamily family)
{
    switch (family) {
        case AddressFamily::Ipv4Only: return AF_INET;
        case AddressFamily::Ipv6Only: return AF_INET6;
        case AddressFamily::Automatic: break;
    }
    return AF_UNSPEC;
}

const char* familyName(int family) { return family == AF_INET6 ? "IPv6" : "IPv4"; }

// Whether `name` resolves to addresses of the family other than `family`; tells a
// person why a name has "no address" when asked for one family only.
bool resolvesToOtherFamily(const std::string& name, int family)
{
    addrinfo hints{};
    hints.ai_family = family == AF_INET ? AF_INET6 : AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    // Any failure counts as "no", so the caller falls back to its general message.
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &answer) != 0) return false;
    ::freeaddrinfo(answer);
    return true;
}

}  // namespace

// Returns the first usable address in the resolver's order, or nothing, with `reason` filled in
// when the caller passed one. It may block for as long as the resolver takes, since neither a
// deadline nor the interrupt applies here.
std::optional<SocketAddress> resolveFirstAddress(const ProbeHost& host, std::optional<std::uint16_t> port,
                                                 int socketType, std::string* reason)
{
    const std::variant<HostText, std::string> read = readHostText(host.name);
    if (const auto* problem = std::get_if<std::string>(&read)) {
        if (reason) *reason = *problem;
        return std::nullopt;
    }
    const HostText& text = std::get<HostText>(read);
    const int family = resolverFamily(host.family);
    const int literalFamily = text.kind == HostText::Kind::Ipv4Literal   ? AF_INET
                              : text.kind == HostText::Kind::Ipv6Literal ? AF_INET6
                                                                         : AF_UNSPEC;
    // Caught before the resolver is asked, so an IPv4 literal under Ipv6Only gets a clear message
    // instead of a resolver code.
    if (family != AF_UNSPEC && literalFamily != AF_UNSPEC && family != literalFamily) {
        if (reason)
            *reason = "the address " + host.name + " is an " + familyName(literalFamily) + " address, but only " +
                      familyName(family) + " is to be used";
        return std::nullopt;
    }

    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = socketType;
    addrinfo* answer = nullptr;
    // Kept in a variable so that the text outlives the call. Without a port the service is null
    // and the address's port stays zero.
    const std::string service = port ? std::to_string(*port) : std::string();
    const int code = ::getaddrinfo(text.resolverText.c_str(), port ? service.c_str() : nullptr, &hints, &answer);
    if (code != 0) {
        if (reason) {
            // Asked for one family, the resolver may end with any of several codes
            // (a DNS server unreachable after the hosts file, for one).
            if (family != AF_UNSPEC && resolvesToOtherFamily(text.resolverText, family))
                *reason = "the name " + host.name + " has no " + familyName(family) + " address, only " +
                          familyName(family == AF_INET ? AF_INET6 : AF_INET) + " ones";
            else
                *reason = "the name " + host.name + " could not be resolved: " +
                          (code == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(code));
        }
        return std::nullopt;
    }
    std::optional<SocketAddress> first;
    for (const addrinfo* entry = answer; entry && !first; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
        // Guards the copy below, which would otherwise write past the storage.
        if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
        SocketAddress address;
        // Copied by value, because the resolver's list is freed before this function returns.
        std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        first = address;
    }
    ::freeaddrinfo(answer);
    if (!first && reason) *reason = "the name " + host.name + " has no IPv4 or IPv6 address";
    return first;
}

FileDescriptor openSocket(int family, int socketType, int protocol)
{
    // Both flags are set as the socket is created, so a child process started by another thread
    // can't inherit it in between.
    return FileDescriptor(::socket(family, socketType | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol));
}

FileDescriptor openProbeSocket(int family, int socketType, std::string& reason)
{
    const bool stream = socketType == SOCK_STREAM;
    FileDescriptor socket = openSocket(family, socketType, stream ? IPPROTO_TCP : IPPROTO_UDP);
    if (socket.valid()) return socket;
    // Saved before the strings are built, since that may change errno.
    const int error = errno;
    reason = std::string("could not open a ") + (stream ? "TCP" : "UDP") + " socket: " + std::strerror(error);
    // One flag per socket type, shared by all threads: a lasting shortage is logged once for TCP
    // and once for UDP, while each caller still gets its reason.
    static std::atomic_flag tcpLogged = ATOMIC_FLAG_INIT;
    static std::atomic_flag udpLogged = ATOMIC_FLAG_INIT;
    logOnce(stream ? tcpLogged : udpLogged, LogLevel::Error, "Could not open a %s socket: %s", stream ? "TCP" : "UDP",
            std::strerror(error));
    return socket;
}

// Returns the events that came, 0 when time ran out, or -1 with errno set. The result may hold
// POLLERR or POLLHUP, which poll reports unasked.
int waitForEvents(int fd, short events, int timeoutMs)
{
    const ProbeInterrupt* interrupt = ProbeInterrupt::current();
    const Deadline deadline(monotonicMillis() + std::max(timeoutMs, 0));
    for (;;) {
        // poll skips an entry with a negative descriptor, so the wait also works without an
        // interrupt.
        pollfd entries[2] = {{fd, events, 0}, {interrupt ? interrupt->fd() : -1, POLLIN, 0}};
        const int ready = ::poll(entries, 2, deadline.remainingMs());
        // Looked at before the socket, so a raised interrupt wins even when both are ready.
        // ECANCELED tells it apart from a failed poll.
        if (entries[1].revents & POLLIN) {
            errno = ECANCELED;
            return -1;
        }
        if (ready > 0) return entries[0].revents;
        if (ready == 0) return 0;
        // A signal only restarts the wait, with the time that is left.
        if (errno != EINTR) return -1;
    }
}

ConnectOutcome connectWithin(int fd, const SocketAddress& address, int timeoutMs)
{
    if (::connect(fd, address.get(), address.length) == 0)
        return {ConnectOutcome::Kind::Connected, 0};
    // After EINTR the connect goes on in the background just as after EINPROGRESS, so both go on
    // to the wait.
    if (errno != EINPROGRESS && errno != EINTR) return {ConnectOutcome::Kind::FailedAtOnce, errno};

    const int events = waitForEvents(fd, POLLOUT, timeoutMs);
    if (events < 0) return {ConnectOutcome::Kind::WaitFailed, errno};
    if (events == 0) return {ConnectOutcome::Kind::TimedOut, 0};
    // Writable only means that the attempt is over. SO_ERROR says how: 0 is connected, anything
    // else is the reason it failed.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return {ConnectOutcome::Kind::WaitFailed, errno};
    if (error != 0) return {ConnectOutcome::Kind::FailedDuringWait, error};
    return {ConnectOutcome::Kind::Connected, 0};
}

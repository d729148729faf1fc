#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>

#include "probing/probe_classification.h"
#include "probing/sensor.h"

// Owns one file descriptor and closes it.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();

private:
    int fd_ = -1;
};

// A point on the monotonic clock that a probe must not pass.
class Deadline {
public:
    explicit Deadline(std::int64_t atMillis) : atMillis_(atMillis) {}
    // Milliseconds left, never below 0.
    int remainingMs() const;
    // The shorter of `limitMs` and what is left.
    int cap(int limitMs) const;

private:
    std::int64_t atMillis_;
};

// One address of a host, as the resolver gives it (IPv4 or IPv6, port set).
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    int family() const { return storage.ss_family; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

// The first address the resolver gives for `host` (a name, or an address literal
// with or without brackets and zone) of the host's family, with `port` as the
// service (none: no service) and a socket type (SOCK_STREAM or SOCK_DGRAM), in the
// system's order; nothing when it gives none, and then `reason` (when given) says
// why, also when the name has addresses of the other family only.
std::optional<SocketAddress> resolveFirstAddress(const ProbeHost& host, std::optional<std::uint16_t> port,
                                                 int socketType, std::string* reason = nullptr);

// A non-blocking, close-on-exec socket of `family` (AF_INET or AF_INET6); invalid
// (errno set) on failure.
FileDescriptor openSocket(int family, int socketType, int protocol);

// A TCP or UDP probe socket as openSocket makes it. When none can be had (the
// descriptors are used up, for example) every probe would fail alike, so only the
// first failure of the run is logged; `reason` says why.
FileDescriptor openProbeSocket(int family, int socketType, std::string& reason);

// Waits up to `timeoutMs` for `events` on `fd`: the returned events, 0 when the
// time ran out, -1 when poll failed (errno set) or the thread's probe interrupt
// was raised (errno ECANCELED). Signals do not shorten it.
int waitForEvents(int fd, short events, int timeoutMs);

// Connects the non-blocking stream socket `fd` within `timeoutMs`.
ConnectOutcome connectWithin(int fd, const SocketAddress& address, int timeoutMs);

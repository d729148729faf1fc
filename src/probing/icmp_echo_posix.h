#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "probing/sensor.h"
#include "probing/socket_posix.h"

// The unprivileged datagram socket (where net.ipv4.ping_group_range allows the
// user's group) or the raw socket (root or cap_net_raw).
enum class IcmpSocketKind { Datagram, Raw };

// One echo request (ICMP for an IPv4 address, ICMPv6 for an IPv6 one) to
// `address` through a socket of `kind`, classified; nothing when such a socket
// cannot be opened.
std::optional<ProbeResult> sendIcmpEcho(IcmpSocketKind kind, const SocketAddress& address, int timeoutMs);

// An echo request made for one socket: the socket, what the kernel expects of its
// replies, and the packet itself.
struct IcmpEcho {
    FileDescriptor socket;
    bool datagram = true;
    bool ipv6 = false;
    std::uint16_t identifier = 0;  // 0 on a datagram socket: the kernel sets its own
    std::uint16_t sequence = 0;
    std::vector<std::uint8_t> request;
};

// A socket of `kind` for `family` with its request; nothing (errno set) when such a
// socket cannot be opened.
std::optional<IcmpEcho> openIcmpEcho(IcmpSocketKind kind, int family);
// Sends the request; the result when it could not leave.
std::optional<ProbeResult> sendIcmpEchoRequest(const IcmpEcho& echo, const SocketAddress& address);
// Reads what woke the socket (`errorQueued`: the kernel queued an error for it);
// the result once the echo is answered, nothing while only others' packets came.
std::optional<ProbeResult> readIcmpEchoAnswer(const IcmpEcho& echo, bool errorQueued, std::int64_t elapsedMs);
ProbeResult icmpEchoTimeout(int timeoutMs);
// The error when neither kind of socket can be opened (`error` as opening left
// errno); says once per run how to allow ICMP when the user may not.
ProbeResult icmpSocketsUnavailable(int error);

// Resolves `host`, then tries the datagram socket and then the raw one. When the
// user may open neither, the result is an error and the log says once per run how
// to allow ICMP.
ProbeResult probeIcmpEcho(const ProbeHost& host, int timeoutMs);

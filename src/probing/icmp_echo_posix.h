#pragma once

#include <netinet/in.h>

#include <optional>
#include <string>

#include "probing/sensor.h"
#include "probing/socket_posix.h"

// The unprivileged datagram socket (where net.ipv4.ping_group_range allows the
// user's group) or the raw socket (root or cap_net_raw).
enum class IcmpSocketKind { Datagram, Raw };

// One echo request (ICMP for an IPv4 address, ICMPv6 for an IPv6 one) to
// `address` through a socket of `kind`, classified; nothing when such a socket
// cannot be opened.
std::optional<ProbeResult> sendIcmpEcho(IcmpSocketKind kind, const SocketAddress& address, int timeoutMs);

// Resolves `host`, then tries the datagram socket and then the raw one. When the
// user may open neither, the result is an error and the log says once per run how
// to allow ICMP.
ProbeResult probeIcmpEcho(const ProbeHost& host, int timeoutMs);

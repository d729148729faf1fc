#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "probing/icmp_echo_posix.h"
#include "probing/probe_loop_posix.h"
#include "probing/socket_posix.h"
#include "probing/udp_payload_strategy.h"

// A TCP connect: available once connected, refused when the peer refuses, a
// time-out when nothing answers in time.
std::unique_ptr<LoopProbe> makeTcpConnectProbe(FileDescriptor socket, const SocketAddress& address, int timeoutMs);

// One datagram with the port's payload on a connected UDP socket: any answer is
// available, an ICMP port unreachable refused, silence a time-out.
std::unique_ptr<LoopProbe> makeUdpProbe(FileDescriptor socket, const SocketAddress& address, ByteSequence payload,
                                        int timeoutMs);

// One echo request through an opened ICMP or ICMPv6 socket, classified as the
// blocking echo classifies it.
std::unique_ptr<LoopProbe> makeIcmpEchoProbe(IcmpEcho echo, const SocketAddress& address, int timeoutMs);

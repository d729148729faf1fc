#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The data of every echo request (no terminating zero is sent).
inline constexpr std::string_view kIcmpEchoData = "Skerrywatch0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// An echo request header plus the echo data, checksum filled in.
std::vector<std::uint8_t> buildIcmpEchoRequest(std::uint16_t identifier, std::uint16_t sequence);

// The ICMPv6 echo request: the same header and data, checksum left 0 since the
// kernel fills it in (it covers the IPv6 pseudo-header, which only it knows).
std::vector<std::uint8_t> buildIcmpv6EchoRequest(std::uint16_t identifier, std::uint16_t sequence);

// The Internet checksum (RFC 1071) of `length` bytes.
std::uint16_t internetChecksum(const std::uint8_t* data, std::size_t length);

enum class IcmpMatch {
    Unrelated,   // someone else's traffic, or our own request looped back
    EchoReply,   // the reply to our request
    ErrorReply,  // unreachable, time exceeded or another ICMP error about our request
};

// Looks at one ICMP message (starting at its header). `identifier` is compared when
// given; datagram sockets leave it to the kernel, which rewrites it.
IcmpMatch matchIcmpMessage(const std::uint8_t* message, std::size_t length,
                           std::optional<std::uint16_t> identifier, std::uint16_t sequence);

// The same for a whole IPv4 packet, as raw sockets deliver it.
IcmpMatch matchIcmpPacket(const std::uint8_t* packet, std::size_t length, std::uint16_t identifier,
                          std::uint16_t sequence);

// The same for one ICMPv6 message, as datagram and raw ICMPv6 sockets deliver it.
IcmpMatch matchIcmpv6Message(const std::uint8_t* message, std::size_t length,
                             std::optional<std::uint16_t> identifier, std::uint16_t sequence);

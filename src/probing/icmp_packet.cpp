/*
 * Builds echo requests and decides whether a received message belongs to one of them. Both
 * builders share echoRequest, and the IPv4 one adds the checksum. The matchers look at the type
 * first: a reply is compared by identifier and sequence through isOurRequest, while an error is
 * opened up to find the request it quotes, which is compared in the same way. Lengths are checked
 * before bytes are read, and what is too short or malformed is Unrelated.
 */
#include "probing/icmp_packet.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kEchoReply = 0;
constexpr std::uint8_t kDestinationUnreachable = 3;
constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kTimeExceeded = 11;
constexpr std::uint8_t kParameterProblem = 12;
constexpr std::size_t kIcmpHeaderBytes = 8;
constexpr std::uint8_t kIcmpv6DestinationUnreachable = 1;
constexpr std::uint8_t kIcmpv6ParameterProblem = 4;  // 2 packet too big and 3 time exceeded lie between
constexpr std::uint8_t kIcmpv6EchoRequest = 128;
constexpr std::uint8_t kIcmpv6EchoReply = 129;
constexpr std::size_t kIpv6HeaderBytes = 40;
constexpr std::uint8_t kNextHeaderIcmpv6 = 58;
constexpr std::size_t kMinIpv4HeaderBytes = 20;

std::uint16_t readBigEndian16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}

// Length of the IPv4 header that starts `packet`, or 0 when it is not one.
std::size_t ipv4HeaderLength(const std::uint8_t* packet, std::size_t length)
{
    if (length < kMinIpv4HeaderBytes || (packet[0] >> 4) != 4) return 0;
    // The low four bits count 4-byte words: 0x45 gives 5 * 4 = 20 bytes, 0x46 gives 24, the last 4
    // being options.
    const std::size_t headerLength = std::size_t{packet[0] & 0x0Fu} * 4;
    if (headerLength < kMinIpv4HeaderBytes || headerLength > length) return 0;
    return headerLength;
}

// Both ICMP versions keep the identifier in bytes 4 and 5 and the sequence in 6 and 7, so the
// header must have 8 readable bytes. Without an identifier the sequence alone decides.
bool isOurRequest(const std::uint8_t* header, std::optional<std::uint16_t> identifier, std::uint16_t sequence)
{
    return (!identifier || readBigEndian16(header + 4) == *identifier) && readBigEndian16(header + 6) == sequence;
}

}  // namespace

// Adds the data as 16-bit words, folds the carries back in and inverts: words 0xFFFF and 0x0002
// sum to 0x10001, fold to 0x0002 and give 0xFFFD.
std::uint16_t internetChecksum(const std::uint8_t* data, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2) sum += readBigEndian16(data + i);
    // An odd last byte counts as the high half of a word. Our own request needs this: it has 8 +
    // 47 = 55 bytes, and the last, 'Z', adds 0x5A00.
    if (length % 2 != 0) sum += std::uint32_t{data[length - 1]} << 8;
    while (sum >> 16) sum = (sum & 0xFFFFu) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

namespace {

std::vector<std::uint8_t> echoRequest(std::uint8_t type, std::uint16_t identifier, std::uint16_t sequence)
{
    // Zero-filled, so the code in byte 1 and the checksum in bytes 2 and 3 start at 0; the
    // checksum has to be computed over a zero field.
    std::vector<std::uint8_t> packet(kIcmpHeaderBytes + kIcmpEchoData.size(), 0);
    packet[0] = type;
    packet[4] = static_cast<std::uint8_t>(identifier >> 8);
    packet[5] = static_cast<std::uint8_t>(identifier);
    packet[6] = static_cast<std::uint8_t>(sequence >> 8);
    packet[7] = static_cast<std::uint8_t>(sequence);
    std::copy(kIcmpEchoData.begin(), kIcmpEchoData.end(), packet.begin() + kIcmpHeaderBytes);
    return packet;
}

}  // namespace

std::vector<std::uint8_t> buildIcmpv6EchoRequest(std::uint16_t identifier, std::uint16_t sequence)
{
    return echoRequest(kIcmpv6EchoRequest, identifier, sequence);
}

std::vector<std::uint8_t> buildIcmpEchoRequest(std::uint16_t identifier, std::uint16_t sequence)
{
    std::vector<std::uint8_t> packet = echoRequest(kEchoRequest, identifier, sequence);
    const std::uint16_t checksum = internetChecksum(packet.data(), packet.size());
    packet[2] = static_cast<std::uint8_t>(checksum >> 8);
    packet[3] = static_cast<std::uint8_t>(checksum);
    return packet;
}

IcmpMatch matchIcmpMessage(const std::uint8_t* message, std::size_t length,
                           std::optional<std::uint16_t> identifier, std::uint16_t sequence)
{
    if (length < kIcmpHeaderBytes) return IcmpMatch::Unrelated;
    const std::uint8_t type = message[0];
    if (type == kEchoReply) return isOurRequest(message, identifier, sequence) ? IcmpMatch::EchoReply : IcmpMatch::Unrelated;
    if (type != kDestinationUnreachable && type != kTimeExceeded && type != kParameterProblem)
        return IcmpMatch::Unrelated;

    // An error quotes the IP header and the first 8 bytes of the packet it is about.
    const std::uint8_t* quoted = message + kIcmpHeaderBytes;
    const std::size_t quotedLength = length - kIcmpHeaderBytes;
    const std::size_t quotedHeader = ipv4HeaderLength(quoted, quotedLength);
    // Byte 9 is the protocol. The quoted IP header and 8 bytes of ICMP must both be there before
    // isOurRequest may read them, at least 8 + 20 + 8 = 36 bytes in all.
    if (quotedHeader == 0 || quoted[9] != 1 /* ICMP */ || quotedLength < quotedHeader + kIcmpHeaderBytes)
        return IcmpMatch::Unrelated;
    const std::uint8_t* quotedIcmp = quoted + quotedHeader;
    if (quotedIcmp[0] != kEchoRequest || !isOurRequest(quotedIcmp, identifier, sequence)) return IcmpMatch::Unrelated;
    return IcmpMatch::ErrorReply;
}

IcmpMatch matchIcmpPacket(const std::uint8_t* packet, std::size_t length, std::uint16_t identifier,
                          std::uint16_t sequence)
{
    const std::size_t headerLength = ipv4HeaderLength(packet, length);
    if (headerLength == 0) return IcmpMatch::Unrelated;
    return matchIcmpMessage(packet + headerLength, length - headerLength, identifier, sequence);
}

IcmpMatch matchIcmpv6Message(const std::uint8_t* message, std::size_t length,
                             std::optional<std::uint16_t> identifier, std::uint16_t sequence)
{
    if (length < kIcmpHeaderBytes) return IcmpMatch::Unrelated;
    const std::uint8_t type = message[0];
    if (type == kIcmpv6EchoReply)
        return isOurRequest(message, identifier, sequence) ? IcmpMatch::EchoReply : IcmpMatch::Unrelated;
    // The error types 1 to 4 follow one another, so a range check covers them; our own request
    // looped back, type 128, drops out here.
    if (type < kIcmpv6DestinationUnreachable || type > kIcmpv6ParameterProblem) return IcmpMatch::Unrelated;

    // An error quotes as much of the packet it is about as fits; a request that
    // carried extension headers is not ours.
    const std::uint8_t* quoted = message + kIcmpHeaderBytes;
    const std::size_t quotedLength = length - kIcmpHeaderBytes;
    // The IPv6 header has a fixed 40 bytes, with the next header in byte 6, so an error needs at
    // least 8 + 40 + 8 = 56 bytes to be matched.
    if (quotedLength < kIpv6HeaderBytes + kIcmpHeaderBytes || (quoted[0] >> 4) != 6 || quoted[6] != kNextHeaderIcmpv6)
        return IcmpMatch::Unrelated;
    const std::uint8_t* quotedIcmp = quoted + kIpv6HeaderBytes;
    if (quotedIcmp[0] != kIcmpv6EchoRequest || !isOurRequest(quotedIcmp, identifier, sequence))
        return IcmpMatch::Unrelated;
    return IcmpMatch::ErrorReply;
}

/*
 * Checks the ICMP and ICMPv6 echo packets byte by byte, then feeds hand-made replies and errors to
 * the matchers that decide whether a received message belongs to a given request. The small
 * builders derive replies from the real request builders, so both sides agree on the layout.
 * Errors wrap a request in an IP header behind an 8-byte ICMP header. matchIcmpMessage starts at
 * the ICMP header, whereas matchIcmpPacket first steps over the IPv4 header in front of it.
 */
#include <gtest/gtest.h>

#include "probing/icmp_packet.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills in just the version, the header length and the protocol; the other fields stay 0. The
// length counts 4-byte words, so 20 bytes give 0x45 and 24 bytes, a header with options, give
// 0x46.
Bytes ipv4Header(std::uint8_t protocol, std::size_t headerBytes = 20)
{
    Bytes header(headerBytes, 0);
    header[0] = static_cast<std::uint8_t>(0x40 | (headerBytes / 4));
    header[9] = protocol;
    return header;
}

// Turns a request into its reply by changing the type from 8 to 0. The checksum stays that of the
// request, so these tests do not depend on the matcher verifying it.
Bytes echoReply(std::uint16_t identifier, std::uint16_t sequence)
{
    Bytes reply = buildIcmpEchoRequest(identifier, sequence);
    reply[0] = 0;
    return reply;
}

// An ICMP error of `type` quoting the IP header and the first 8 bytes of `quoted`.
Bytes icmpError(std::uint8_t type, const Bytes& quoted)
{
    // The result is 36 bytes: 8 of ICMP header, 20 of quoted IP header and 8 of quoted request.
    // Those last 8 are just enough to hold the identifier and the sequence. `quoted` must have at
    // least 8 bytes.
    Bytes message{type, 1, 0, 0, 0, 0, 0, 0};
    const Bytes header = ipv4Header(1);
    message.insert(message.end(), header.begin(), header.end());
    message.insert(message.end(), quoted.begin(), quoted.begin() + 8);
    return message;
}

Bytes concat(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(IcmpEchoRequest, CarriesTheHeaderAndThe47EchoBytesWithAValidChecksum)
{
    const Bytes request = buildIcmpEchoRequest(0x1234, 0xABCD);
    ASSERT_EQ(request.size(), 8u + 47u);
    EXPECT_EQ(Bytes(request.begin(), request.begin() + 2), (Bytes{8, 0}));
    // Identifier and sequence go out in network byte order, high byte first, whatever the host
    // uses.
    EXPECT_EQ(Bytes(request.begin() + 4, request.begin() + 8), (Bytes{0x12, 0x34, 0xAB, 0xCD}));
    EXPECT_EQ(std::string(request.begin() + 8, request.end()), "Skerrywatch0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(internetChecksum(request.data(), request.size()), 0) << "a packet with its checksum sums to zero";
}

TEST(InternetChecksum, FollowsTheRfcExample)
{
    // RFC 1071's example words 0001 f203 f4f5 f6f7 sum to ddf2; the checksum is its complement.
    const Bytes data{0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    EXPECT_EQ(internetChecksum(data.data(), data.size()), 0x220D);
    // An odd last byte counts as the high half of a word padded with 0: 0x0100, whose complement
    // is 0xFEFF.
    const Bytes odd{0x01};
    EXPECT_EQ(internetChecksum(odd.data(), odd.size()), 0xFEFF);
}

TEST(IcmpMatch, AcceptsOnlyTheReplyToOurRequest)
{
    const Bytes reply = echoReply(7, 9);
    EXPECT_EQ(matchIcmpMessage(reply.data(), reply.size(), 7, 9), IcmpMatch::EchoReply);
    EXPECT_EQ(matchIcmpMessage(reply.data(), reply.size(), 8, 9), IcmpMatch::Unrelated);
    EXPECT_EQ(matchIcmpMessage(reply.data(), reply.size(), 7, 10), IcmpMatch::Unrelated);
    EXPECT_EQ(matchIcmpMessage(reply.data(), reply.size(), std::nullopt, 9), IcmpMatch::EchoReply)
        << "datagram sockets leave the identifier to the kernel";
    // One byte short of the 8-byte header, so the sequence would be incomplete.
    EXPECT_EQ(matchIcmpMessage(reply.data(), 7, 7, 9), IcmpMatch::Unrelated);
}

TEST(IcmpMatch, IgnoresOurOwnRequestSeenOnTheWayOut)
{
    // Identifier and sequence agree with what is looked for; the type, 8 instead of 0, is what
    // rules the message out.
    const Bytes request = buildIcmpEchoRequest(7, 9);
    EXPECT_EQ(matchIcmpMessage(request.data(), request.size(), 7, 9), IcmpMatch::Unrelated);
}

TEST(IcmpMatch, RecognisesErrorsThatQuoteOurRequest)
{
    const Bytes ours = buildIcmpEchoRequest(7, 9);
    // Destination unreachable, time exceeded and parameter problem, which all quote the packet
    // they are about.
    for (std::uint8_t type : {3, 11, 12}) {
        const Bytes error = icmpError(type, ours);
        EXPECT_EQ(matchIcmpMessage(error.data(), error.size(), 7, 9), IcmpMatch::ErrorReply) << int{type};
    }
    const Bytes othersRequest = icmpError(3, buildIcmpEchoRequest(7, 10));
    EXPECT_EQ(matchIcmpMessage(othersRequest.data(), othersRequest.size(), 7, 9), IcmpMatch::Unrelated);
    // The quoted message has the right numbers but is a reply, not a request, so the error is not
    // about something we sent.
    const Bytes notAnEcho = icmpError(3, echoReply(7, 9));
    EXPECT_EQ(matchIcmpMessage(notAnEcho.data(), notAnEcho.size(), 7, 9), IcmpMatch::Unrelated);
    // With 35 of the 36 bytes the last byte of the quoted sequence is missing.
    const Bytes cutShort = icmpError(3, ours);
    EXPECT_EQ(matchIcmpMessage(cutShort.data(), cutShort.size() - 1, 7, 9), IcmpMatch::Unrelated);
}

TEST(IcmpMatch, ReadsPastTheIpHeaderOfRawPackets)
{
    const Bytes reply = concat(ipv4Header(1), echoReply(7, 9));
    EXPECT_EQ(matchIcmpPacket(reply.data(), reply.size(), 7, 9), IcmpMatch::EchoReply);
    // The echo starts at byte 24 here; a matcher with a fixed offset of 20 would read the options
    // as ICMP.
    const Bytes withOptions = concat(ipv4Header(1, 24), echoReply(7, 9));
    EXPECT_EQ(matchIcmpPacket(withOptions.data(), withOptions.size(), 7, 9), IcmpMatch::EchoReply);
    const Bytes error = concat(ipv4Header(1), icmpError(3, buildIcmpEchoRequest(7, 9)));
    EXPECT_EQ(matchIcmpPacket(error.data(), error.size(), 7, 9), IcmpMatch::ErrorReply);
    Bytes notIpv4 = reply;
    // Version 6 with an unchanged length of 5 words, so the version is the one thing wrong.
    notIpv4[0] = 0x65;
    EXPECT_EQ(matchIcmpPacket(notIpv4.data(), notIpv4.size(), 7, 9), IcmpMatch::Unrelated);
    // One byte less than the shortest IPv4 header.
    EXPECT_EQ(matchIcmpPacket(reply.data(), 19, 7, 9), IcmpMatch::Unrelated);
}

}  // namespace

namespace {

Bytes icmpv6EchoReply(std::uint16_t identifier, std::uint16_t sequence)
{
    Bytes reply = buildIcmpv6EchoRequest(identifier, sequence);
    // 129 is the echo reply of ICMPv6, whose request is 128; the IPv4 numbers 0 and 8 do not
    // apply.
    reply[0] = 129;
    return reply;
}

// An ICMPv6 error of `type` quoting an IPv6 header (next header `nextHeader`) and `quoted`.
Bytes icmpv6Error(std::uint8_t type, const Bytes& quoted, std::uint8_t nextHeader = 58)
{
    Bytes message{type, 0, 0, 0, 0, 0, 0, 0};
    // An IPv6 header is always 40 bytes, and its byte 6 names what follows: 58 is ICMPv6. The
    // quoted request thus begins at byte 48 of the message.
    Bytes header(40, 0);
    header[0] = 0x60;
    header[6] = nextHeader;
    message.insert(message.end(), header.begin(), header.end());
    message.insert(message.end(), quoted.begin(), quoted.end());
    return message;
}

TEST(Icmpv6EchoRequest, CarriesTheSameDataAndLeavesTheChecksumToTheKernel)
{
    const Bytes request = buildIcmpv6EchoRequest(0x1234, 7);
    ASSERT_EQ(request.size(), 8u + kIcmpEchoData.size());
    EXPECT_EQ(request[0], 128);
    // The ICMPv6 checksum also covers the IP addresses, and the source address may not be chosen
    // yet when the request is built.
    EXPECT_EQ(request[2], 0);
    EXPECT_EQ(request[3], 0);
    EXPECT_EQ(Bytes(request.begin() + 4, request.begin() + 8), (Bytes{0x12, 0x34, 0, 7}));
    EXPECT_EQ(std::string(request.begin() + 8, request.end()), kIcmpEchoData);
}

TEST(Icmpv6Match, ReplyAndErrorsAboutOurRequestByIdentifierAndSequence)
{
    const Bytes ours = buildIcmpv6EchoRequest(0x1234, 7);
    // Cut to 50 bytes in the table below: 8 + 40 leave 2 bytes of the quoted request, too few to
    // reach its identifier at byte 52.
    const Bytes unreachable = icmpv6Error(1, ours);
    const struct {
        const char* name;
        Bytes message;
        // Without a value the identifier is not compared, so a reply carrying 0x9999 matches by
        // its sequence 7 alone.
        std::optional<std::uint16_t> identifier;
        IcmpMatch match;
    } cases[] = {
        {"reply", icmpv6EchoReply(0x1234, 7), 0x1234, IcmpMatch::EchoReply},
        {"reply, identifier left to the kernel", icmpv6EchoReply(0x9999, 7), std::nullopt, IcmpMatch::EchoReply},
        {"reply of another identifier", icmpv6EchoReply(0x1235, 7), 0x1234, IcmpMatch::Unrelated},
        {"reply of another sequence", icmpv6EchoReply(0x1234, 8), 0x1234, IcmpMatch::Unrelated},
        {"our request looped back", ours, 0x1234, IcmpMatch::Unrelated},
        {"unreachable", icmpv6Error(1, ours), 0x1234, IcmpMatch::ErrorReply},
        {"packet too big", icmpv6Error(2, ours), 0x1234, IcmpMatch::ErrorReply},
        {"time exceeded", icmpv6Error(3, ours), 0x1234, IcmpMatch::ErrorReply},
        {"parameter problem", icmpv6Error(4, ours), 0x1234, IcmpMatch::ErrorReply},
        {"error about another request", icmpv6Error(1, buildIcmpv6EchoRequest(0x1234, 9)), 0x1234,
         IcmpMatch::Unrelated},
        {"error about a packet with extension headers", icmpv6Error(1, ours, 0), 0x1234, IcmpMatch::Unrelated},
        {"error cut short", Bytes(unreachable.begin(), unreachable.begin() + 50), 0x1234, IcmpMatch::Unrelated},
        {"neighbour solicitation", Bytes{135, 0, 0, 0, 0, 0, 0, 0}, 0x1234, IcmpMatch::Unrelated},
        {"too short", Bytes{129, 0, 0}, 0x1234, IcmpMatch::Unrelated},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(matchIcmpv6Message(entry.message.data(), entry.message.size(), entry.identifier, 7), entry.match)
            << entry.name;
}

}  // namespace

/*
 * Compares the UDP payload chosen for a port with the exact bytes expected there, and checks the
 * table of well-known services. Fixed payloads are compared whole. The IKEv2 request carries a
 * random SPI and nonce, so its tests zero those fields before comparing and examine their
 * randomness separately. The NAT-T payload is checked as the same request behind a 4-byte marker.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "probing/udp_payload_registry.h"
#include "probing/well_known_udp_services.h"

namespace {

// The whole request with its random fields as zeros, to be compared with the output of
// withoutRandomFields().
ByteSequence ikeV2Expected()
{
    ByteSequence bytes{0, 0, 0, 0, 0, 0, 0, 0,  // SPI: random, checked apart
                       0, 0, 0, 0, 0, 0, 0, 0,  // responder SPI
                       0x21, 0x20, 0x22, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8,
                       0x22, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x01, 0x00, 0x04,
                       0x03, 0x00, 0x00, 0x0C, 0x01, 0x00, 0x00, 0x0C, 0x80, 0x0E, 0x00, 0x80,
                       0x03, 0x00, 0x00, 0x08, 0x02, 0x00, 0x00, 0x02,
                       0x03, 0x00, 0x00, 0x08, 0x03, 0x00, 0x00, 0x02,
                       0x00, 0x00, 0x00, 0x08, 0x04, 0x00, 0x00, 0x02,
                       0x28, 0x00, 0x00, 0x88, 0x00, 0x02, 0x00, 0x00};
    bytes.insert(bytes.end(), 128, 0x00);
    const ByteSequence nonceHeader{0x00, 0x00, 0x00, 0x14};
    bytes.insert(bytes.end(), nonceHeader.begin(), nonceHeader.end());
    bytes.insert(bytes.end(), 16, 0x00);  // nonce: random, checked apart
    return bytes;
}

// The payload with its random fields (SPI and nonce) zeroed.
ByteSequence withoutRandomFields(ByteSequence ike)
{
    std::fill(ike.begin(), ike.begin() + 8, 0);
    // The nonce is the last 16 of the 232 bytes, hence 216. The input must start at the SPI, so a
    // NAT-T payload has to lose its marker first.
    std::fill(ike.begin() + 216, ike.end(), 0);
    return ike;
}

// A port and the full payload it must yield; suited only to ports whose payload has no random
// part.
struct FixedPayload {
    std::uint16_t port;
    ByteSequence bytes;
};

class FixedPayloadTest : public ::testing::TestWithParam<FixedPayload> {};

TEST_P(FixedPayloadTest, IsTheProtocolsRequestByteForByte)
{
    EXPECT_EQ(payloadFor(GetParam().port), GetParam().bytes);
}

// Shared by ports 161 and 162, which must send identical bytes.
const ByteSequence kSnmp{0x30, 0x26, 0x02, 0x01, 0x00, 0x04, 0x06, 0x70, 0x75, 0x62, 0x6C, 0x69, 0x63, 0xA0,
                         0x19, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0E, 0x30, 0x0C,
                         0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x05, 0x00};

ByteSequence ntpRequest()
{
    ByteSequence bytes(48, 0x00);
    bytes[0] = 0x1B;
    return bytes;
}

// Ports 5353, 0 and 65535 expect a single zero byte; the last two also cover both ends of the port
// range.
INSTANTIATE_TEST_SUITE_P(
    Ports, FixedPayloadTest,
    ::testing::Values(
        FixedPayload{53, {0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                          0x00, 0x01}},
        FixedPayload{123, ntpRequest()}, FixedPayload{161, kSnmp}, FixedPayload{162, kSnmp},
        FixedPayload{1194, {0x38, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x00, 0x00, 0x00, 0x00, 0x01}},
        FixedPayload{5353, {0x00}}, FixedPayload{0, {0x00}}, FixedPayload{65535, {0x00}}),
    [](const ::testing::TestParamInfo<FixedPayload>& caseInfo) { return "port" + std::to_string(caseInfo.param.port); });

TEST(IkeV2Payload, MatchesTheRequestApartFromItsRandomFields)
{
    const ByteSequence payload = payloadFor(500);
    ASSERT_EQ(payload.size(), 232u);
    EXPECT_EQ(withoutRandomFields(payload), ikeV2Expected());
}

TEST(IkeV2Payload, DrawsAFreshOddSpiAndNonceEveryTime)
{
    // Sets drop duplicates, so 64 entries after 64 draws mean that no value came twice.
    std::set<ByteSequence> spis;
    std::set<ByteSequence> nonces;
    // The values each byte of the two fields took; a byte left fixed would not stop
    // its whole field from differing between draws.
    std::map<std::size_t, std::set<std::uint8_t>> byteValues;
    for (int i = 0; i < 64; ++i) {
        const ByteSequence payload = payloadFor(500);
        // The lowest bit of the first byte is always set, which keeps the SPI from being zero even
        // if the other 63 bits come out as 0.
        EXPECT_EQ(payload[0] & 0x01, 0x01) << "initiator SPI must never be zero";
        spis.emplace(payload.begin(), payload.begin() + 8);
        nonces.emplace(payload.begin() + 216, payload.end());
        for (std::size_t at = 0; at < 8; ++at) byteValues[at].insert(payload[at]);
        for (std::size_t at = 216; at < payload.size(); ++at) byteValues[at].insert(payload[at]);
    }
    EXPECT_EQ(spis.size(), 64u);
    EXPECT_EQ(nonces.size(), 64u);
    // 8 SPI bytes and 16 nonce bytes. Each must have varied; even the first, with one bit fixed,
    // has 7 bits left to do so.
    ASSERT_EQ(byteValues.size(), 24u);
    for (const auto& [at, values] : byteValues) EXPECT_GT(values.size(), 1u) << "byte " << at;
}

TEST(IkeV2Payload, RandomFieldsAreFreshOnEveryThread)
{
    ByteSequence fromOtherThread;
    // join() comes before the result is read, so the two threads never touch it at once.
    // Generators kept per thread but seeded alike would give both the same SPI and fail the
    // comparison.
    std::thread([&] { fromOtherThread = payloadFor(500); }).join();
    const ByteSequence fromThisThread = payloadFor(500);
    EXPECT_NE(ByteSequence(fromOtherThread.begin(), fromOtherThread.begin() + 8),
              ByteSequence(fromThisThread.begin(), fromThisThread.begin() + 8));
}

TEST(IkeV2NatTPayload, IsTheMarkerFollowedByAnIkeV2RequestThatStillSays232)
{
    const ByteSequence payload = payloadFor(4500);
    ASSERT_EQ(payload.size(), 236u);
    // On port 4500 IKE shares the port with encapsulated ESP packets; four zero bytes, where ESP
    // would have its SPI, mark the message as IKE.
    EXPECT_EQ(ByteSequence(payload.begin(), payload.begin() + 4), (ByteSequence{0, 0, 0, 0}));
    const ByteSequence message(payload.begin() + 4, payload.end());
    // The expected bytes include the length field for 232 bytes, so the marker, which makes the
    // payload 236 bytes long, must not be counted in it.
    EXPECT_EQ(withoutRandomFields(message), ikeV2Expected());
    EXPECT_EQ(message[0] & 0x01, 0x01);
}

TEST(WellKnownUdpServicesTable, ListsTheSevenServicesInSeedingOrder)
{
    const std::vector<std::pair<std::uint16_t, std::string>> expected{
        {53, "DNS"},          {123, "NTP"},      {161, "SNMP"},       {162, "SNMP Trap"},
        {500, "IKEv2/IPSec"}, {1194, "OpenVPN"}, {4500, "IKEv2 NAT-T"}};
    // Copied into a vector of pairs so that one comparison covers ports, names, count and order; a
    // set would hide a changed order.
    std::vector<std::pair<std::uint16_t, std::string>> actual;
    for (const WellKnownUdpService& service : WellKnownUdpServices()) actual.emplace_back(service.port, service.name);
    EXPECT_EQ(actual, expected);
}

}  // namespace

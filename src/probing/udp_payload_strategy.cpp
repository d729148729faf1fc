/*
 * Builds the request datagrams for the UDP probes, byte by byte. Most are constant; the IKE
 * request gets fresh random bytes on each call, and its NAT traversal form wraps that same
 * message. Length fields are written out as literals, so a change in the size of a part must be
 * carried into each length that encloses it.
 */
#include "probing/udp_payload_strategy.h"

#include "probing/random_bytes.h"

namespace {

constexpr std::size_t kIkeSpiOffset = 0;
constexpr std::size_t kIkeSpiLength = 8;
// Size of a public value in the 1024-bit group 2. With 8 bytes of headers it gives the 0x88 (136)
// of the KE payload.
constexpr std::size_t kIkeKeyExchangeLength = 128;
constexpr std::size_t kIkeNonceLength = 16;

}  // namespace

ByteSequence DnsPayloadStrategy::buildPayload() const
{
    // A 12-byte header with one question, then the root name as a single zero byte, then type and
    // class: 17 bytes.
    return {0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};
}

ByteSequence NtpPayloadStrategy::buildPayload() const
{
    ByteSequence payload(48, 0x00);
    // In binary 0x1B is 00 011 011: no leap warning, version 3, mode 3 (client). The other 47
    // bytes stay zero.
    payload[0] = 0x1B;
    return payload;
}

ByteSequence SnmpPayloadStrategy::buildPayload() const
{
    // Lengths nest: the binding holds 10 + 2 = 12 bytes, the bindings 14, the GetRequest 9 + 16 =
    // 25 and the message 3 + 8 + 27 = 38 (0x26).
    return {0x30, 0x26,                                            // message
            0x02, 0x01, 0x00,                                      // version 1
            0x04, 0x06, 'p',  'u',  'b',  'l',  'i',  'c',         // community
            0xA0, 0x19,                                            // GetRequest
            0x02, 0x01, 0x01,                                      // request-id
            0x02, 0x01, 0x00,                                      // error-status
            0x02, 0x01, 0x00,                                      // error-index
            0x30, 0x0E,                                            // bindings
            0x30, 0x0C,                                            // binding
            0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00,  // sysDescr.0
            0x05, 0x00};
}

ByteSequence IkeV2PayloadStrategy::buildPayload() const
{
    // The total of 232 is 28 (header) + 48 (SA) + 136 (KE) + 20 (nonce).
    ByteSequence payload{
        0, 0, 0, 0, 0, 0, 0, 0,                          // initiator SPI, filled below
        0, 0, 0, 0, 0, 0, 0, 0,                          // responder SPI
        0x21, 0x20, 0x22, 0x08,                          // SA next, v2.0, IKE_SA_INIT, initiator
        0x00, 0x00, 0x00, 0x00,                          // message ID
        0x00, 0x00, 0x00, 0xE8,                          // length 232
        0x22, 0x00, 0x00, 0x30,                          // SA payload, next KE
        0x00, 0x00, 0x00, 0x2C, 0x01, 0x01, 0x00, 0x04,  // proposal 1, IKE, 4 transforms
        0x03, 0x00, 0x00, 0x0C, 0x01, 0x00, 0x00, 0x0C, 0x80, 0x0E, 0x00, 0x80,  // AES-CBC-128
        0x03, 0x00, 0x00, 0x08, 0x02, 0x00, 0x00, 0x02,  // PRF HMAC-SHA1
        0x03, 0x00, 0x00, 0x08, 0x03, 0x00, 0x00, 0x02,  // integrity HMAC-SHA1-96
        0x00, 0x00, 0x00, 0x08, 0x04, 0x00, 0x00, 0x02,  // MODP group 2
        0x28, 0x00, 0x00, 0x88,                          // KE payload, next Nonce
        0x00, 0x02, 0x00, 0x00,                          // DH group 2
    };
    payload.insert(payload.end(), kIkeKeyExchangeLength, 0x00);
    const ByteSequence noncePayloadHeader{0x00, 0x00, 0x00, 0x14};
    payload.insert(payload.end(), noncePayloadHeader.begin(), noncePayloadHeader.end());
    // Kept as an offset, since growing the vector may move its bytes; the random fill waits until
    // the size is final.
    const std::size_t nonceOffset = payload.size();
    payload.insert(payload.end(), kIkeNonceLength, 0x00);

    fillRandomBytes(payload.data() + kIkeSpiOffset, kIkeSpiLength);
    payload[kIkeSpiOffset] |= 0x01;  // a zero initiator SPI is invalid
    fillRandomBytes(payload.data() + nonceOffset, kIkeNonceLength);
    return payload;
}

ByteSequence OpenVpnPayloadStrategy::buildPayload() const
{
    // Nothing is random here, so each call gives the same 14 bytes.
    return {0x38, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x00, 0x00, 0x00, 0x00, 0x01};
}

ByteSequence IkeV2NatTPayloadStrategy::buildPayload() const
{
    ByteSequence payload{0x00, 0x00, 0x00, 0x00};
    // The qualified call picks the base version; a plain one would call this override again
    // without end. The inner length stays 232, as the marker is not part of the IKE message.
    const ByteSequence message = IkeV2PayloadStrategy::buildPayload();
    payload.insert(payload.end(), message.begin(), message.end());
    return payload;
}

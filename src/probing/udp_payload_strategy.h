#pragma once

#include <cstdint>
#include <vector>

using ByteSequence = std::vector<std::uint8_t>;

// Builds the datagram a UDP probe sends, a small well-formed request of the
// protocol that usually lives on the port, so that the service answers it.
class UdpPayloadStrategy {
public:
    virtual ~UdpPayloadStrategy() = default;
    virtual ByteSequence buildPayload() const = 0;
};

// Standard query for the root name, type A, class IN, recursion desired.
class DnsPayloadStrategy : public UdpPayloadStrategy {
public:
    ByteSequence buildPayload() const override;
};

// NTPv3 client request.
class NtpPayloadStrategy : public UdpPayloadStrategy {
public:
    ByteSequence buildPayload() const override;
};

// SNMPv1 GetRequest for sysDescr.0 with the community "public".
class SnmpPayloadStrategy : public UdpPayloadStrategy {
public:
    ByteSequence buildPayload() const override;
};

// IKE_SA_INIT request with a random initiator SPI and nonce.
class IkeV2PayloadStrategy : public UdpPayloadStrategy {
public:
    ByteSequence buildPayload() const override;
};

// Control-channel hard reset from a client, without packet authentication.
class OpenVpnPayloadStrategy : public UdpPayloadStrategy {
public:
    ByteSequence buildPayload() const override;
};

// The IKEv2 request behind the four-byte non-ESP marker of NAT traversal.
class IkeV2NatTPayloadStrategy : public IkeV2PayloadStrategy {
public:
    ByteSequence buildPayload() const override;
};

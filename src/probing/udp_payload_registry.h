#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "probing/udp_payload_strategy.h"

// The payload strategies by destination port; filled once, read-only afterwards,
// so any thread may use it.
class UdpPayloadRegistry {
public:
    static const UdpPayloadRegistry& instance();

    // A fresh datagram for `port`; the single byte 00 for a port without a strategy.
    ByteSequence payloadFor(std::uint16_t port) const;

private:
    UdpPayloadRegistry();

    std::unordered_map<std::uint16_t, std::unique_ptr<UdpPayloadStrategy>> strategies_;
};

// UdpPayloadRegistry::instance().payloadFor(port).
ByteSequence payloadFor(std::uint16_t port);

/*
 * Maps well-known UDP ports to the strategy that builds their request, in one shared table that
 * the free function also uses. Lookups only read the table, and the payload is built anew on each
 * call.
 */
#include "probing/udp_payload_registry.h"

UdpPayloadRegistry::UdpPayloadRegistry()
{
    strategies_.emplace(53, std::make_unique<DnsPayloadStrategy>());
    strategies_.emplace(123, std::make_unique<NtpPayloadStrategy>());
    strategies_.emplace(161, std::make_unique<SnmpPayloadStrategy>());
    strategies_.emplace(162, std::make_unique<SnmpPayloadStrategy>());
    strategies_.emplace(500, std::make_unique<IkeV2PayloadStrategy>());
    strategies_.emplace(1194, std::make_unique<OpenVpnPayloadStrategy>());
    strategies_.emplace(4500, std::make_unique<IkeV2NatTPayloadStrategy>());
}

const UdpPayloadRegistry& UdpPayloadRegistry::instance()
{
    // Built on first use; C++ makes this initialisation safe when several threads arrive together.
    static const UdpPayloadRegistry registry;
    return registry;
}

ByteSequence UdpPayloadRegistry::payloadFor(std::uint16_t port) const
{
    const auto found = strategies_.find(port);
    // An unlisted port is no error: it still gets a datagram of one byte.
    if (found == strategies_.end()) return {0x00};
    return found->second->buildPayload();
}

ByteSequence payloadFor(std::uint16_t port)
{
    return UdpPayloadRegistry::instance().payloadFor(port);
}

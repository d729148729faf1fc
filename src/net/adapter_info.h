#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace net {

// One network adapter as the interface cards show it. Texts are UTF-8.
struct AdapterInfo {
    std::string name;                     // the interface name; what the settings remember
    std::string description;              // a readable kind, such as "Ethernet (e1000e)"
    std::string mac;                      // "00:1A:2B:3C:4D:5E"; empty without a hardware address
    std::string ipv4Address;              // the first IPv4 address, dotted
    std::string subnetMask;               // of that address; empty when it has none
    std::vector<std::string> ipv6Addresses;  // shortest form, global ones first, then link-local
    std::string gateway;                  // the first default gateway, IPv4 or IPv6; may be empty
    std::vector<std::string> dnsServers;  // in the resolver's order
    std::string linkSpeedText;            // "1.0 Gbps"; empty when the speed is unknown
    std::uint64_t linkSpeed = 0;          // bits per second; 0 when unknown
    std::uint64_t luid = 0;               // the interface index: the adapter's identity across refreshes
    bool present = false;                 // false only for the placeholder shown when there is none

    bool operator==(const AdapterInfo&) const = default;
};

}  // namespace net

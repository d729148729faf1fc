#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace net {

// Where the adapter details are read from. Tests hand in a prepared tree.
struct AdapterRoots {
    std::filesystem::path sysfsRoot = "/sys";
    // Holds net/route and net/ipv6_route. "/proc/thread-self" gives the routes of the
    // calling thread's network namespace rather than the process's.
    std::filesystem::path procfsRoot = "/proc";
    std::filesystem::path resolverFile = "/etc/resolv.conf";
    // The local resolver's own list of servers, read instead when resolverFile names
    // only that resolver's stub address.
    std::filesystem::path stubResolverServers = "/run/systemd/resolve/resolv.conf";
};

// One address of one interface, as the kernel's address list reports it.
struct InterfaceAddress {
    std::string name;
    std::uint32_t index = 0;  // the interface index
    unsigned int flags = 0;   // IFF_UP, IFF_RUNNING, IFF_LOOPBACK ...
    int family = 0;           // AF_INET, AF_INET6 or AF_PACKET
    std::string address;      // numeric text for AF_INET and AF_INET6
    int prefixLength = -1;    // of the netmask; -1 when there is none or it is not contiguous
    std::vector<std::uint8_t> hardware;  // AF_PACKET: the link-layer address, empty for none
};

// The machine's interface addresses (getifaddrs), for the calling thread's network
// namespace. Empty, and logged, when the list cannot be read.
std::vector<InterfaceAddress> readInterfaceAddresses();

}  // namespace net

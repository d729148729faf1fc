/*
 * Builds the list of active adapters from a flat list of interface addresses. The addresses are
 * first grouped into one record per interface, inactive interfaces are dropped, and the rest are
 * filled in from sysfs, the routing tables and the resolver files. The yes-or-no check uses the
 * same grouping and the same activity test, so it agrees with the full list without reading any of
 * those files.
 */
#include "net/adapter_enumeration.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <map>

#include "net/adapter_format.h"
#include "net/default_gateways.h"
#include "net/resolver_file.h"
#include "net/sysfs_interface.h"

namespace net {
namespace {

constexpr const char* kResolverStub = "127.0.0.53";

// A working record for one interface. Its pointers refer to elements of the address list passed to
// interfacesOf, so that list must outlive the record and stay unchanged.
struct Interface {
    std::string name;
    std::uint32_t index = 0;
    unsigned int flags = 0;
    const InterfaceAddress* ipv4 = nullptr;
    const InterfaceAddress* link = nullptr;
    std::vector<std::string> ipv6;  // global first, then link-local
};

bool isLinkLocalIpv6(const std::string& address)
{
    in6_addr binary{};
    // inet_pton returns 1 only for valid text, so an unreadable address counts as not link-local.
    return ::inet_pton(AF_INET6, address.c_str(), &binary) == 1 && IN6_IS_ADDR_LINKLOCAL(&binary);
}

// One entry per interface, in index order, with its first IPv4 address and its IPv6 addresses.
std::vector<Interface> interfacesOf(const std::vector<InterfaceAddress>& addresses)
{
    std::vector<Interface> interfaces;
    for (const InterfaceAddress& address : addresses) {
        // Entries are grouped by name, and index and flags come from the first entry seen for that
        // name.
        auto found = std::find_if(interfaces.begin(), interfaces.end(),
                                  [&](const Interface& known) { return known.name == address.name; });
        if (found == interfaces.end()) {
            interfaces.push_back({address.name, address.index, address.flags, nullptr, nullptr, {}});
            found = std::prev(interfaces.end());
        }
        // The first address of a family wins, so later IPv4 addresses of the same interface are
        // passed over.
        if (address.family == AF_INET && !found->ipv4) found->ipv4 = &address;
        if (address.family == AF_PACKET && !found->link) found->link = &address;
        if (address.family == AF_INET6 && !address.address.empty()) found->ipv6.push_back(address.address);
    }
    // The stable partition keeps the kernel's order within each group: fe80::1, 2001:db8::1,
    // 2001:db8::2 becomes 2001:db8::1, 2001:db8::2, fe80::1.
    for (Interface& interface : interfaces)
        std::stable_partition(interface.ipv6.begin(), interface.ipv6.end(),
                              [](const std::string& address) { return !isLinkLocalIpv6(address); });
    std::stable_sort(interfaces.begin(), interfaces.end(),
                     [](const Interface& a, const Interface& b) { return a.index < b.index; });
    return interfaces;
}

bool isActive(const Interface& interface)
{
    const unsigned int up = IFF_UP | IFF_RUNNING;
    // Both bits must be set, so an interface that is switched on but not running is left out. An
    // IPv6 address alone is enough to count.
    return (interface.flags & up) == up && !(interface.flags & IFF_LOOPBACK) &&
           (interface.ipv4 || !interface.ipv6.empty());
}

std::vector<std::string> dnsServers(const AdapterRoots& roots)
{
    std::vector<std::string> servers = readResolverServers(roots.resolverFile);
    // The whole list is compared, so a file naming the stub beside another server is used as it
    // stands. If the upstream file yields nothing, the stub address is kept rather than an empty
    // list.
    if (servers == std::vector<std::string>{kResolverStub}) {
        std::vector<std::string> upstream = readResolverServers(roots.stubResolverServers);
        if (!upstream.empty()) return upstream;
    }
    return servers;
}

}  // namespace

std::vector<AdapterInfo> enumerateAdapters(const AdapterRoots& roots, const std::vector<InterfaceAddress>& addresses)
{
    // Gateways and servers are read once for the whole pass; the server list is not per interface,
    // so each adapter gets the same one.
    const std::map<std::string, std::string> gateways = readDefaultGateways(roots.procfsRoot);
    const std::vector<std::string> servers = dnsServers(roots);
    std::vector<AdapterInfo> adapters;
    for (const Interface& interface : interfacesOf(addresses)) {
        if (!isActive(interface)) continue;
        const SysfsInterface sysfs(roots.sysfsRoot, interface.name);
        AdapterInfo adapter;
        adapter.name = interface.name;
        adapter.description = sysfs.kindText();
        // An interface may have no link-layer entry or an empty hardware address; mac then stays
        // empty.
        if (interface.link && !interface.link->hardware.empty())
            adapter.mac = formatMac(interface.link->hardware.data(), interface.link->hardware.size());
        if (interface.ipv4) {
            adapter.ipv4Address = interface.ipv4->address;
            adapter.subnetMask = ipv4MaskText(interface.ipv4->prefixLength);
        }
        adapter.ipv6Addresses = interface.ipv6;
        if (const auto gateway = gateways.find(interface.name); gateway != gateways.end())
            adapter.gateway = gateway->second;
        adapter.dnsServers = servers;
        adapter.linkSpeed = sysfs.linkSpeed();
        adapter.linkSpeedText = formatLinkSpeed(adapter.linkSpeed);
        // readCounters and the refresh plan find the adapter again by this index, and readCounters
        // treats 0 as no adapter.
        adapter.luid = interface.index;
        adapter.present = true;
        adapters.push_back(std::move(adapter));
    }
    // Must be stable, so that index order survives within both groups: indexes 2, 3, 5 with a
    // gateway only on 3 become 3, 2, 5.
    std::stable_partition(adapters.begin(), adapters.end(),
                          [](const AdapterInfo& adapter) { return !adapter.gateway.empty(); });
    return adapters;
}

// The temporary address list lives until the call returns, and the result holds copies, so no
// pointer into it is left behind.
std::vector<AdapterInfo> enumerateAdapters() { return enumerateAdapters(AdapterRoots{}, readInterfaceAddresses()); }

bool hasActiveAdapter(const std::vector<InterfaceAddress>& addresses)
{
    const std::vector<Interface> interfaces = interfacesOf(addresses);
    return std::any_of(interfaces.begin(), interfaces.end(), isActive);
}

bool machineHasActiveAdapter() { return hasActiveAdapter(readInterfaceAddresses()); }

}  // namespace net

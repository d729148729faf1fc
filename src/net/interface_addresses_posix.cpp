/*
 * Builds the interface list from getifaddrs, with one entry for each named item it returns, so an
 * interface can appear once for its link-layer record and again for each of its IP addresses. The
 * first pass copies names, flags, addresses and hardware addresses out of the list and notes the
 * index found in each link-layer item. The second pass, which no longer needs the list, gives each
 * entry its index.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "logging/logger.h"
#include "net/adapter_roots.h"

namespace net {
namespace {

// Number of leading one bits of a mask in network order; -1 when the ones are not contiguous.
int prefixOfMask(const unsigned char* bytes, std::size_t length)
{
    int prefix = 0;
    bool ended = false;
    for (std::size_t i = 0; i < length; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool set = (bytes[i] >> bit) & 1;
            if (set && ended) return -1;
            if (set) ++prefix;
            else ended = true;
        }
    }
    return prefix;
}

// Needs entry.family set beforehand, as it selects the sockaddr type for the casts. Other
// families, and the AF_UNSPEC given to an item without an address, leave the entry unchanged.
void fillAddress(InterfaceAddress& entry, const ifaddrs& item)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (entry.family == AF_INET) {
        const auto* address = reinterpret_cast<const sockaddr_in*>(item.ifa_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) entry.address = text;
        if (item.ifa_netmask) {
            const auto* mask = reinterpret_cast<const sockaddr_in*>(item.ifa_netmask);
            entry.prefixLength = prefixOfMask(reinterpret_cast<const unsigned char*>(&mask->sin_addr), 4);
        }
    } else if (entry.family == AF_INET6) {
        const auto* address = reinterpret_cast<const sockaddr_in6*>(item.ifa_addr);
        if (::inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text)) entry.address = text;
        if (item.ifa_netmask) {
            const auto* mask = reinterpret_cast<const sockaddr_in6*>(item.ifa_netmask);
            entry.prefixLength = prefixOfMask(mask->sin6_addr.s6_addr, 16);
        }
    }
}

}  // namespace

std::vector<InterfaceAddress> readInterfaceAddresses()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        log(LogLevel::Error, "the network interface list could not be read: %s", std::strerror(errno));
        return {};
    }
    std::vector<InterfaceAddress> entries;
    std::map<std::string, std::uint32_t> indexByName;
    for (const ifaddrs* item = list; item; item = item->ifa_next) {
        if (!item->ifa_name) continue;
        InterfaceAddress entry;
        entry.name = item->ifa_name;
        entry.flags = item->ifa_flags;
        entry.family = item->ifa_addr ? item->ifa_addr->sa_family : AF_UNSPEC;
        if (entry.family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(item->ifa_addr);
            indexByName[entry.name] = static_cast<std::uint32_t>(link->sll_ifindex);
            // The kernel's own word for this namespace; /sys may show another one's.
            const std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
            // The length is capped at the size of sll_addr, so a longer hardware address is cut
            // instead of read past the array.
            entry.hardware.assign(link->sll_addr, link->sll_addr + length);
        }
        fillAddress(entry, *item);
        entries.push_back(std::move(entry));
    }
    ::freeifaddrs(list);
    // A separate pass, because an address item may come before the link-layer item that holds its
    // index. The system is asked only for names that had no such item.
    for (InterfaceAddress& entry : entries) {
        const auto found = indexByName.find(entry.name);
        entry.index = found != indexByName.end() ? found->second : ::if_nametoindex(entry.name.c_str());
    }
    return entries;
}

}  // namespace net

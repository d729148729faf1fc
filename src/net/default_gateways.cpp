/*
 * Finds the default gateway of each interface from the kernel's IPv4 and IPv6 route tables. Each
 * table is parsed line by line, lines that are malformed or not a usable default route are
 * skipped, and the remaining ones compete by metric within their table. The two results are then
 * merged, with IPv4 taking precedence. A file that cannot be opened simply yields no routes.
 */
#include "net/default_gateways.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

namespace net {
namespace {

constexpr unsigned kRouteUp = 0x0001;       // RTF_UP
constexpr unsigned kRouteGateway = 0x0002;  // RTF_GATEWAY
constexpr unsigned kRouteReject = 0x0200;   // RTF_REJECT

struct Candidate {
    std::string gateway;
    std::uint32_t metric = std::numeric_limits<std::uint32_t>::max();
};

std::optional<std::uint32_t> hexNumber(const std::string& text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The whole text must be used up, so "1G" is refused, as are empty text and a value beyond 32
    // bits.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The route must be up and lead through a gateway, and must not be a reject route, which turns
// traffic away.
bool usableDefault(unsigned flags) { return (flags & kRouteUp) && (flags & kRouteGateway) && !(flags & kRouteReject); }

void offer(std::map<std::string, Candidate>& best, const std::string& name, std::string gateway, std::uint32_t metric)
{
    // The lookup creates an empty candidate for a new name. Testing for an empty gateway lets a
    // first route in even when its metric is the largest 32-bit value, which the comparison alone
    // would refuse. On equal metrics the earlier line stays.
    Candidate& current = best[name];
    if (current.gateway.empty() || metric < current.metric) current = {std::move(gateway), metric};
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the addresses are the
// kernel's 32-bit values in the machine's byte order.
std::map<std::string, Candidate> ipv4Defaults(const std::filesystem::path& file)
{
    std::map<std::string, Candidate> best;
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags, refCount, use, metric, mask;
        if (!(fields >> name >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
        const auto destinationValue = hexNumber(destination);
        const auto maskValue = hexNumber(mask);
        const auto gatewayValue = hexNumber(gateway);
        const auto flagValue = hexNumber(flags);
        std::uint32_t metricValue = 0;
        // The metric is decimal here, unlike the hexadecimal address and flag columns and unlike
        // the metric in the IPv6 table.
        std::from_chars(metric.data(), metric.data() + metric.size(), metricValue);
        if (!destinationValue || !maskValue || !gatewayValue || !flagValue) continue;
        // A default route has destination 0 and mask 0; a destination of 0 with a longer mask
        // covers only part of the address space.
        if (*destinationValue != 0 || *maskValue != 0 || *gatewayValue == 0 || !usableDefault(*flagValue)) continue;
        in_addr address{};
        // Copying the bytes unswapped restores network order. On a little-endian machine 0100A8C0
        // is stored as C0 A8 00 01, which reads 192.168.0.1.
        std::memcpy(&address, &*gatewayValue, sizeof address);
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &address, text, sizeof text)) offer(best, name, text, metricValue);
    }
    return best;
}

std::optional<in6_addr> ipv6FromHex(const std::string& hex)
{
    // Exactly 32 digits are needed, two for each of the 16 bytes; this also keeps the reads below
    // inside the string.
    if (hex.size() != 32) return std::nullopt;
    in6_addr address{};
    for (std::size_t i = 0; i < 16; ++i) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, value, 16);
        // Checking the end catches a pair such as "1G", where parsing succeeds but stops after one
        // digit.
        if (error != std::errc() || end != hex.data() + 2 * i + 2) return std::nullopt;
        address.s6_addr[i] = static_cast<std::uint8_t>(value);
    }
    return address;
}

// Destination, its prefix length, source, its prefix length, next hop, metric,
// reference count, use, flags and interface, in hexadecimal.
std::map<std::string, Candidate> ipv6Defaults(const std::filesystem::path& file)
{
    std::map<std::string, Candidate> best;
    std::ifstream in(file);
    // This table has no header line, so reading starts with the first route.
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string destination, destinationLength, source, sourceLength, nextHop, metric, refCount, use, flags, name;
        if (!(fields >> destination >> destinationLength >> source >> sourceLength >> nextHop >> metric >> refCount >>
              use >> flags >> name))
            continue;
        const auto destinationValue = ipv6FromHex(destination);
        const auto hop = ipv6FromHex(nextHop);
        const auto flagValue = hexNumber(flags);
        const auto metricValue = hexNumber(metric);
        // The prefix length is compared as text, in the table's two-digit form. It is needed
        // beside the all-zero destination, since ::/8 has the same destination as the default
        // route.
        if (!destinationValue || !hop || !flagValue || !metricValue || destinationLength != "00") continue;
        if (!IN6_IS_ADDR_UNSPECIFIED(&*destinationValue) || IN6_IS_ADDR_UNSPECIFIED(&*hop) ||
            !usableDefault(*flagValue))
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET6, &*hop, text, sizeof text)) offer(best, name, text, *metricValue);
    }
    return best;
}

}  // namespace

std::map<std::string, std::string> readDefaultGateways(const std::filesystem::path& procfsRoot)
{
    std::map<std::string, std::string> gateways;
    // IPv6 goes in first so that the IPv4 loop overwrites it: an interface with both shows its
    // IPv4 gateway, whatever the metrics, and one with only IPv6 keeps that.
    for (const auto& [name, candidate] : ipv6Defaults(procfsRoot / "net" / "ipv6_route"))
        gateways[name] = candidate.gateway;
    for (const auto& [name, candidate] : ipv4Defaults(procfsRoot / "net" / "route")) gateways[name] = candidate.gateway;
    return gateways;
}

}  // namespace net

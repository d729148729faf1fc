/*
 * Decides from the text alone, without a name lookup, trying the localhost names first, then IPv4,
 * then IPv6 with or without brackets.
 */
#include "net/loopback_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>

namespace net {

bool isLoopbackAddress(const std::string& address)
{
    std::string name = address;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // A fully qualified name may end in a dot, so "localhost." counts too.
    if (!name.empty() && name.back() == '.') name.pop_back();
    if (name == "localhost" || (name.size() > 10 && name.ends_with(".localhost"))) return true;

    in_addr ipv4{};
    if (::inet_pton(AF_INET, name.c_str(), &ipv4) == 1) return (ntohl(ipv4.s_addr) >> 24) == 127;
    // "[::1]" as written in web addresses.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    in6_addr ipv6{};
    if (::inet_pton(AF_INET6, name.c_str(), &ipv6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&ipv6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&ipv6) && ipv6.s6_addr[12] == 127;
}

}  // namespace net

#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace net {

// The default gateway of each interface from <procfsRoot>/net/route and
// net/ipv6_route: an IPv4 gateway where there is one, else an IPv6 one; the route
// of the lowest metric wins. Missing files give no gateways.
std::map<std::string, std::string> readDefaultGateways(const std::filesystem::path& procfsRoot);

}  // namespace net

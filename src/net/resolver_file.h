#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace net {

// The "nameserver" addresses of a resolv.conf file in its order; entries that are
// not IPv4 or IPv6 addresses are left out. A missing file gives none.
std::vector<std::string> readResolverServers(const std::filesystem::path& file);

}  // namespace net

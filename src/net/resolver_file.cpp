/*
 * Takes the second word of each line whose first word is "nameserver" and keeps it when inet_pton
 * accepts it as an address.
 */
#include "net/resolver_file.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <fstream>
#include <sstream>

namespace net {
namespace {

bool isAddress(const std::string& text)
{
    // An IPv6 server may carry its zone ("fe80::1%eth0"); the address is what comes before.
    const std::string address = text.substr(0, text.find('%'));
    in6_addr buffer{};
    return ::inet_pton(AF_INET, address.c_str(), &buffer) == 1 || ::inet_pton(AF_INET6, address.c_str(), &buffer) == 1;
}

}  // namespace

std::vector<std::string> readResolverServers(const std::filesystem::path& file)
{
    std::vector<std::string> servers;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string keyword, address;
        if (!(fields >> keyword >> address) || keyword != "nameserver") continue;
        // The zone is cut only for the check; the server is stored as written, so "fe80::1%eth0"
        // keeps its "%eth0".
        if (isAddress(address)) servers.push_back(address);
    }
    return servers;
}

}  // namespace net

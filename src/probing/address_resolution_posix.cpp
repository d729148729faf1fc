/*
 * Resolves a host in two steps: the resolver turns the name into a socket address, which is then
 * written back as numeric text. Each failure is logged with the host as the caller gave it and
 * returns nothing.
 */
#include "probing/address_resolution.h"

#include <netdb.h>
#include <sys/socket.h>

#include <array>
#include <variant>

#include "logging/logger.h"
#include "model/host_address.h"

std::optional<std::string> resolveAddressText(const std::string& host, AddressFamily family)
{
    const std::variant<HostText, std::string> read = readHostText(host);
    // readHostText gives either the host in the resolver's form or a text saying what is wrong
    // with it.
    if (const auto* problem = std::get_if<std::string>(&read)) {
        log(LogLevel::Warn, "Could not resolve %s: %s", host.c_str(), problem->c_str());
        return std::nullopt;
    }
    addrinfo hints{};
    hints.ai_family = family == AddressFamily::Ipv4Only   ? AF_INET
                      : family == AddressFamily::Ipv6Only ? AF_INET6
                                                          : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    const int status = ::getaddrinfo(std::get<HostText>(read).resolverText.c_str(), nullptr, &hints, &answer);
    // A failed getaddrinfo leaves no list to free, so returning here leaks nothing.
    if (status != 0) {
        log(LogLevel::Warn, "Could not resolve %s: %s", host.c_str(), ::gai_strerror(status));
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (answer && (answer->ai_family == AF_INET || answer->ai_family == AF_INET6)) {
        std::array<char, NI_MAXHOST> buffer{};
        // NI_NUMERICHOST makes this a plain conversion to digits, without a reverse lookup of the
        // name.
        if (::getnameinfo(answer->ai_addr, answer->ai_addrlen, buffer.data(), buffer.size(), nullptr, 0,
                          NI_NUMERICHOST) == 0)
            text = std::string(buffer.data());
    }
    ::freeaddrinfo(answer);
    if (!text) log(LogLevel::Warn, "Could not resolve %s: no IPv4 or IPv6 address", host.c_str());
    return text;
}

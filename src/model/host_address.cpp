/*
 * Sorts a host text into a name, an IPv4 literal or an IPv6 literal, and derives the forms shown
 * to people and sent in a Host header. readHostText does the sorting and hands bracketed texts and
 * texts with a colon to readIpv6Literal. The two display functions read the text afresh and return
 * it unchanged unless it is a valid IPv6 literal.
 */
#include "model/host_address.h"

#include <arpa/inet.h>
#include <net/if.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "i18n/translate.h"

namespace {

bool isDecimal(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// `original` serves the messages only; `literal` loses its zone on the way. From "fe80::1%eth0"
// the zone is "eth0" and "fe80::1" is left to parse.
std::variant<HostText, std::string> readIpv6Literal(const std::string& original, std::string literal)
{
    HostText host;
    host.kind = HostText::Kind::Ipv6Literal;
    // Copied before the zone is cut off, since the resolver's text keeps it.
    host.resolverText = literal;
    if (const std::size_t percent = literal.find('%'); percent != std::string::npos) {
        host.zone = literal.substr(percent + 1);
        literal.resize(percent);
        // A decimal zone is taken as an index without a lookup; if_nametoindex returns 0 for an
        // unknown name.
        if (host.zone.empty() || (!isDecimal(host.zone) && ::if_nametoindex(host.zone.c_str()) == 0))
            return trFormat("\"%s\" names a zone that is no network interface of this computer.", original.c_str());
    }
    in6_addr address{};
    if (::inet_pton(AF_INET6, literal.c_str(), &address) != 1)
        return trFormat("\"%s\" is not a valid IPv6 address.", original.c_str());
    std::array<char, INET6_ADDRSTRLEN> shortest{};
    ::inet_ntop(AF_INET6, &address, shortest.data(), shortest.size());
    host.shortAddress = shortest.data();
    return host;
}

}  // namespace

std::variant<HostText, std::string> readHostText(const std::string& text)
{
    const bool opens = !text.empty() && text.front() == '[';
    const bool closes = !text.empty() && text.back() == ']';
    if (opens || closes) {
        // Fewer than three characters means nothing between the brackets, as in "[]".
        if (!opens || !closes || text.size() < 3)
            return trFormat("\"%s\" is not a valid IPv6 address.", text.c_str());
        return readIpv6Literal(text, text.substr(1, text.size() - 2));
    }
    if (text.find(':') != std::string::npos) return readIpv6Literal(text, text);
    HostText host;
    in_addr ipv4{};
    host.kind = ::inet_pton(AF_INET, text.c_str(), &ipv4) == 1 ? HostText::Kind::Ipv4Literal : HostText::Kind::Name;
    host.resolverText = text;
    return host;
}

std::string displayHostText(const std::string& text)
{
    const std::variant<HostText, std::string> read = readHostText(text);
    const auto* host = std::get_if<HostText>(&read);
    if (!host || host->kind != HostText::Kind::Ipv6Literal) return text;
    return host->zone.empty() ? host->shortAddress : host->shortAddress + "%" + host->zone;
}

std::string httpHostHeaderText(const std::string& host)
{
    const std::variant<HostText, std::string> read = readHostText(host);
    const auto* literal = std::get_if<HostText>(&read);
    if (!literal || literal->kind != HostText::Kind::Ipv6Literal) return host;
    return "[" + literal->shortAddress + "]";
}

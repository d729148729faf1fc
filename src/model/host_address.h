#pragma once

#include <optional>
#include <string>
#include <variant>

// What a target's hostname text is: a name for the resolver, or an address
// literal. IPv6 literals may be bracketed ("[::1]") and carry a zone
// ("fe80::1%eth0"); a text with a colon can only be an IPv6 literal.
struct HostText {
    enum class Kind { Name, Ipv4Literal, Ipv6Literal };
    Kind kind = Kind::Name;
    // The text for the resolver: the name, or the literal without brackets (zone kept).
    std::string resolverText;
    // An IPv6 literal's address alone, in its shortest form (no zone, no brackets).
    std::string shortAddress;
    // An IPv6 literal's zone (an interface name or index); empty when there is none.
    std::string zone;
};

// Reads `text`; a malformed address literal, or a zone naming no interface of this
// machine, gives the problem in words for a person (translated).
std::variant<HostText, std::string> readHostText(const std::string& text);

// How a hostname is shown: an IPv6 literal in its shortest form (its zone kept,
// brackets dropped), anything else unchanged.
std::string displayHostText(const std::string& text);

// `host` for the Host header of a web request: an IPv6 literal bracketed without its
// zone, anything else unchanged.
std::string httpHostHeaderText(const std::string& host);

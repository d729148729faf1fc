#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace net {

// "100 Mbps", "2.5 Gbps"; empty for 0 or all bits set (unknown).
std::string formatLinkSpeed(std::uint64_t bitsPerSecond);

// Upper-case hexadecimal byte pairs joined by colons; empty without bytes.
std::string formatMac(const std::uint8_t* bytes, std::size_t length);

// The dotted IPv4 mask of a prefix length; empty outside 0 to 32.
std::string ipv4MaskText(int prefixLength);

}  // namespace net

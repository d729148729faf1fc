/*
 * Turns raw adapter values into display text, with an empty string for input that has no
 * meaningful text.
 */
#include "net/adapter_format.h"

#include <cstdio>
#include <limits>

namespace net {

std::string formatLinkSpeed(std::uint64_t bitsPerSecond)
{
    if (bitsPerSecond == 0 || bitsPerSecond == std::numeric_limits<std::uint64_t>::max()) return {};
    char text[64];
    const double speed = static_cast<double>(bitsPerSecond);
    // Decimal units: 100,000,000 gives "100 Mbps" and 2,500,000,000 gives "2.5 Gbps".
    if (bitsPerSecond < 1'000'000'000ULL)
        std::snprintf(text, sizeof text, "%.0f Mbps", speed / 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f Gbps", speed / 1e9);
    return text;
}

std::string formatMac(const std::uint8_t* bytes, std::size_t length)
{
    if (!bytes || length == 0) return {};
    std::string text;
    // Room for a colon, two digits and the terminating NUL.
    char pair[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : ":%02X", bytes[i]);
        text += pair;
    }
    return text;
}

std::string ipv4MaskText(int prefixLength)
{
    if (prefixLength < 0 || prefixLength > 32) return {};
    const std::uint32_t mask = prefixLength == 0 ? 0 : ~std::uint32_t{0} << (32 - prefixLength);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", mask >> 24, (mask >> 16) & 0xFF, (mask >> 8) & 0xFF, mask & 0xFF);
    return text;
}

}  // namespace net

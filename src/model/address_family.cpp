/*
 * Converts an address family to and from its stored number and its text key, with one table of
 * families driving both lookups.
 */
#include "model/address_family.h"

namespace {

constexpr AddressFamily kFamilies[] = {AddressFamily::Automatic, AddressFamily::Ipv4Only, AddressFamily::Ipv6Only};

}  // namespace

std::optional<AddressFamily> addressFamilyFromNumber(std::int64_t number)
{
    // Compared at 64 bits, so 257 is not cut down to 1.
    for (AddressFamily family : kFamilies)
        if (static_cast<std::int64_t>(family) == number) return family;
    return std::nullopt;
}

const char* addressFamilyKey(AddressFamily family)
{
    switch (family) {
        case AddressFamily::Ipv4Only: return "ipv4";
        case AddressFamily::Ipv6Only: return "ipv6";
        case AddressFamily::Automatic: break;
    }
    return "automatic";
}

std::optional<AddressFamily> addressFamilyFromKey(const std::string& key)
{
    // Matching is exact: "IPv4" finds nothing.
    for (AddressFamily family : kFamilies)
        if (key == addressFamilyKey(family)) return family;
    return std::nullopt;
}

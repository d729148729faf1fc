#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Which addresses of a target's host the probes may use. Stored as its number.
enum class AddressFamily : std::uint8_t { Automatic = 0, Ipv4Only = 1, Ipv6Only = 2 };

// The family stored as `number`; nothing for a number that names none.
std::optional<AddressFamily> addressFamilyFromNumber(std::int64_t number);

// The member text of the hosts file ("automatic", "ipv4", "ipv6") and back.
const char* addressFamilyKey(AddressFamily family);
std::optional<AddressFamily> addressFamilyFromKey(const std::string& key);

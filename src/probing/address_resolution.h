#pragma once

#include <optional>
#include <string>

#include "model/address_family.h"

// The numeric text (dotted IPv4 or IPv6, the shortest form) of the first
// stream-socket address the system resolver gives for `host` (a name, or an address
// literal with or without brackets and zone) of `family`; nothing when it gives
// none. Blocks for as long as the resolver takes.
std::optional<std::string> resolveAddressText(const std::string& host,
                                              AddressFamily family = AddressFamily::Automatic);

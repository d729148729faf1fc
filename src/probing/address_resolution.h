#pragma once

#include <optional>
#include <string>

// The numeric text (dotted IPv4 or IPv6) of the first stream-socket address the
// system resolver gives for `host`, of any family; nothing when it gives none.
// Blocks for as long as the resolver takes.
std::optional<std::string> resolveAddressText(const std::string& host);

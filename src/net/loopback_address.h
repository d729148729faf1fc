#pragma once

#include <string>

namespace net {

// Whether a probe of `address` stays on this machine: an IPv4 address in
// 127.0.0.0/8, ::1, an IPv4-mapped loopback address, or the name "localhost"
// (and names under it), which always resolve to loopback.
bool isLoopbackAddress(const std::string& address);

}  // namespace net

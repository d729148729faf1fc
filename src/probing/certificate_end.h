#pragma once

#include <openssl/types.h>

#include <cstdint>
#include <optional>

// The end of validity of `certificate` in Unix seconds, or kCertificateExpiryUnknown
// when it has no usable one (missing, unreadable, before 1970, in the year 9999 or later).
std::int64_t certificateEnd(const X509* certificate);

// The end of the server certificate `ssl` received, whether or not it was
// verified; nothing when no certificate came.
std::optional<std::int64_t> peerCertificateEnd(const SSL* ssl);

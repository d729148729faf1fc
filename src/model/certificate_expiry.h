#pragma once

#include <cstdint>
#include <optional>

// When a server certificate stops being valid, in Unix seconds. A certificate
// without a usable end date (none, before 1970, or the year 9999 that means "no
// well-defined end") is kept as kCertificateExpiryUnknown, which no real end is.
inline constexpr std::int64_t kCertificateExpiryUnknown = -1;

// Whole days from `now` until `expiresAt`: a part of a day left counts as a day,
// so a certificate made for 3 days shows 3; once past its end, minus the whole
// days since (0 within the first day). Nothing for an unknown end.
std::optional<std::int64_t> certificateDaysLeft(std::int64_t expiresAt, std::int64_t now);

// Whether the certificate has ended by `now`; false for an unknown end.
bool certificateExpired(std::int64_t expiresAt, std::int64_t now);

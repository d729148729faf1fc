/*
 * Turns a certificate's end time into days left or an expired flag.
 */
#include "model/certificate_expiry.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

}  // namespace

std::optional<std::int64_t> certificateDaysLeft(std::int64_t expiresAt, std::int64_t now)
{
    if (expiresAt < 0) return std::nullopt;
    const std::int64_t left = expiresAt - now;
    // Rounds up: one second left gives 86400 / 86400 = 1.
    if (left > 0) return (left + kSecondsPerDay - 1) / kSecondsPerDay;
    // Rounds towards zero: 90000 seconds past gives -1.
    return -((-left) / kSecondsPerDay);
}

bool certificateExpired(std::int64_t expiresAt, std::int64_t now)
{
    return expiresAt >= 0 && expiresAt <= now;
}

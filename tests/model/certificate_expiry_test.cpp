/*
 * Checks how an expiry time and the current time, both in seconds, become a day count and an
 * expired flag.
 */
#include <gtest/gtest.h>

#include "model/certificate_expiry.h"

namespace {

constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kDay = 86400;

TEST(CertificateExpiry, DaysLeftCountAPartOfADayAsADayAndThePastDownFromZero)
{
    // Days round up: 3 days less 5 seconds is still 3, and 86405 seconds past gives -1. Expiry at
    // exactly `kNow` counts as expired, while an unknown expiry has no day count and is not
    // expired.
    const struct {
        std::int64_t expiresAt;
        std::optional<std::int64_t> days;
        bool expired;
    } cases[] = {
        {kNow + 3 * kDay, 3, false},       {kNow + 3 * kDay - 5, 3, false}, {kNow + 1, 1, false},
        {kNow, 0, true},                    {kNow - 3600, 0, true},          {kNow - kDay - 5, -1, true},
        {kNow - 40 * kDay, -40, true},      {kCertificateExpiryUnknown, std::nullopt, false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(certificateDaysLeft(entry.expiresAt, kNow), entry.days) << entry.expiresAt;
        EXPECT_EQ(certificateExpired(entry.expiresAt, kNow), entry.expired) << entry.expiresAt;
    }
}

}  // namespace

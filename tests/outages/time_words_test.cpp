/*
 * Checks the wording of durations and the UTC form of times.
 */
#include <gtest/gtest.h>

#include "outages/time_words.h"

namespace {

TEST(TimeWords, DurationsReadAsAPersonSaysThem) {
    // At most two units are shown, and seconds are dropped from one hour up: 3605 reads "1 h". A
    // negative duration reads "0 s".
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 s"},          {45, "45 s"},           {60, "1 min"},       {125, "2 min 5 s"},
        {3600, "1 h"},       {3605, "1 h"},          {11520, "3 h 12 min"}, {86400 * 2 + 3600 * 4 + 7, "2 d 4 h"},
        {-5, "0 s"},
    };
    for (const auto& [seconds, words] : cases) EXPECT_EQ(durationInWords(seconds), words) << seconds;
}

TEST(TimeWords, IsoTimesAreUtc) {
    EXPECT_EQ(isoUtc(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(isoUtc(1'800'000'000), "2027-01-15T08:00:00Z");
}

}  // namespace

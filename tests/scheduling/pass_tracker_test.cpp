#include <gtest/gtest.h>

#include <optional>

#include "scheduling/pass_tracker.h"

namespace {

struct PassCase {
    const char* name;
    std::int64_t took;
    std::int64_t period;
    bool overrun;
};

void PrintTo(const PassCase& c, std::ostream* out) { *out << c.name; }

// A pass is too long only when it took more than its period; exactly the period is in time.
class PassLength : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassLength, IsReportedOnlyWhenLongerThanThePeriod) {
    const PassCase& c = GetParam();
    PassTracker tracker;
    tracker.add(1000, 1, c.period);
    const auto overrun = tracker.finish(1000, 1000 + c.took);
    ASSERT_EQ(overrun.has_value(), c.overrun);
    if (overrun) {
        EXPECT_EQ(overrun->tookSeconds, c.took);
        EXPECT_EQ(overrun->periodSeconds, c.period);
    }
}

INSTANTIATE_TEST_SUITE_P(Passes, PassLength,
                         ::testing::Values(PassCase{"Shorter", 9, 10, false}, PassCase{"Exactly", 10, 10, false},
                                           PassCase{"OneSecondLonger", 11, 10, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PassTracker, OnlyTheLastJobOfAPassReportsIt) {
    PassTracker tracker;
    tracker.add(1000, 3, 10);
    EXPECT_FALSE(tracker.finish(1000, 1050));
    EXPECT_FALSE(tracker.finish(1000, 1050));
    const auto overrun = tracker.finish(1000, 1050);
    ASSERT_TRUE(overrun);
    EXPECT_EQ(overrun->tookSeconds, 50);
    // Gone once reported: a late job of it reports nothing.
    EXPECT_FALSE(tracker.finish(1000, 1060));
}

// Two passes given one time (a clock set back) are one pass with the shorter period,
// whichever comes first.
TEST(PassTracker, PassesAtTheSameTimeKeepTheShorterPeriod) {
    for (const auto& [first, second] : {std::pair{30, 10}, std::pair{10, 30}}) {
        PassTracker tracker;
        tracker.add(1000, 1, first);
        tracker.add(1000, 1, second);
        EXPECT_FALSE(tracker.finish(1000, 1020)) << first << ", " << second;
        const auto overrun = tracker.finish(1000, 1020);
        ASSERT_TRUE(overrun) << first << ", " << second;
        EXPECT_EQ(overrun->periodSeconds, 10) << first << ", " << second;
    }
}

}  // namespace

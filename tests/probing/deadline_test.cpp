#include <gtest/gtest.h>

#include "probing/sensor.h"
#include "probing/socket_posix.h"

namespace {

// What is left goes to poll(), which reads a negative time-out as "wait for ever": a
// deadline that has passed must give 0, never a negative number.
TEST(Deadline, PassedDeadlineLeavesNothingAndCapsEveryLimitToNothing) {
    const Deadline passed(monotonicMillis() - 5000);
    EXPECT_EQ(passed.remainingMs(), 0);
    EXPECT_EQ(passed.cap(250), 0);
    EXPECT_EQ(passed.cap(0), 0);
}

TEST(Deadline, FutureDeadlineCapsLongerLimitsAndKeepsShorterOnes) {
    const Deadline later(monotonicMillis() + 60'000);
    EXPECT_GT(later.remainingMs(), 30'000);
    EXPECT_LE(later.remainingMs(), 60'000);
    EXPECT_EQ(later.cap(100), 100);
    EXPECT_EQ(later.cap(-7), 0);
    EXPECT_LE(later.cap(120'000), 60'000);
    EXPECT_GT(later.cap(120'000), 30'000);
}

}  // namespace

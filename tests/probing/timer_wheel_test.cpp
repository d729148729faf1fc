#include "probing/timer_wheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

TEST(TimerWheel, EachEntryFallsDueInTheTickAfterItsDeadlineAndNeverBefore) {
    // Deadlines within one turn, beyond several turns, and already passed; ticks of 8 ms.
    TimerWheel wheel(1000, 8, 16);
    const std::map<TimerWheel::Id, std::int64_t> deadlines = {
        {1, 1005}, {2, 1008}, {3, 1100}, {4, 1000 + 16 * 8 * 3 + 5}, {5, 990}, {6, 1100}};
    for (const auto& [id, deadline] : deadlines) wheel.add(id, deadline);
    EXPECT_EQ(wheel.size(), deadlines.size());

    std::map<TimerWheel::Id, std::int64_t> dueAt;
    for (std::int64_t now = 1000; now <= 1500; ++now)
        for (const TimerWheel::Id id : wheel.expire(now)) {
            EXPECT_FALSE(dueAt.count(id)) << "expired twice: " << id;
            dueAt[id] = now;
        }
    ASSERT_EQ(dueAt.size(), deadlines.size());
    for (const auto& [id, deadline] : deadlines) {
        EXPECT_GE(dueAt[id], std::max<std::int64_t>(deadline, 1000)) << id;
        EXPECT_LE(dueAt[id], std::max<std::int64_t>(deadline, 1000) + 8) << id;
    }
    EXPECT_EQ(wheel.size(), 0u);
    EXPECT_EQ(wheel.msUntilNext(1500), -1);
}

TEST(TimerWheel, CancelledAndReplacedEntriesAndAWakeUpThatSkipsAhead) {
    TimerWheel wheel(0, 10, 8);
    wheel.add(1, 50);
    wheel.add(2, 50);
    wheel.add(3, 400);  // five turns ahead
    wheel.cancel(2);
    wheel.cancel(99);
    wheel.add(1, 200);  // moved later
    EXPECT_EQ(wheel.size(), 2u);
    EXPECT_TRUE(wheel.expire(100).empty());
    // The loop may sleep until the entry's tick has ended, never longer; an entry
    // more than a turn ahead costs one wake-up per turn.
    const int sleep = wheel.msUntilNext(100);
    EXPECT_GT(sleep, 0);
    EXPECT_LE(sleep, 110);
    EXPECT_TRUE(wheel.expire(100 + sleep).empty() || sleep == 110);
    EXPECT_EQ(wheel.msUntilNext(190), 20);

    // Woken long after both deadlines: both come out at once, in deadline order.
    EXPECT_EQ(wheel.expire(5000), (std::vector<TimerWheel::Id>{1, 3}));
    EXPECT_EQ(wheel.size(), 0u);
}

TEST(TimerWheel, ManyEntriesAtOneDeadline) {
    TimerWheel wheel(0);
    for (TimerWheel::Id id = 0; id < 20000; ++id) wheel.add(id, 5000);
    EXPECT_TRUE(wheel.expire(4999).empty());
    EXPECT_EQ(wheel.expire(5100).size(), 20000u);
}

}  // namespace

/*
 * Checks that a popup may not reopen until the guard time has passed since its latest close. Times
 * are passed in, so no test has to wait.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "ui/popup_reopen_guard.h"

namespace {

using namespace std::chrono_literals;
using Time = std::chrono::steady_clock::time_point;

const Time kClosedAt = Time{} + 1000s;

TEST(PopupReopenGuard, AnOpenBeforeAnyCloseIsAllowed) {
    const ui::PopupReopenGuard guard(200ms);
    // With no close noted, even the clock's zero point must not count as just closed.
    EXPECT_TRUE(guard.mayOpen(Time{}));
    EXPECT_TRUE(guard.mayOpen(kClosedAt));
}

TEST(PopupReopenGuard, OpensWithinTheGuardTimeAfterACloseAreRefused) {
    struct Case {
        std::chrono::nanoseconds sinceClose;
        bool allowed;
    };
    // The limit itself is allowed: one nanosecond short of 200 ms is refused, 200 ms is not.
    const Case cases[] = {
        {0ms, false},
        {1ms, false},
        {199ms, false},
        {199999999ns, false},
        {200ms, true},
        {201ms, true},
        {5s, true},
    };
    for (const Case& c : cases) {
        ui::PopupReopenGuard guard(200ms);
        guard.noteClosed(kClosedAt);
        EXPECT_EQ(guard.mayOpen(kClosedAt + c.sinceClose), c.allowed) << c.sinceClose.count() << " ns after the close";
    }
}

TEST(PopupReopenGuard, TheLatestCloseCounts) {
    ui::PopupReopenGuard guard(250ms);
    guard.noteClosed(kClosedAt);
    guard.noteClosed(kClosedAt + 1s);
    // 1100 ms after the first close but only 100 ms after the second.
    EXPECT_FALSE(guard.mayOpen(kClosedAt + 1100ms));
    EXPECT_TRUE(guard.mayOpen(kClosedAt + 1250ms));
}

}  // namespace

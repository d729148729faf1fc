#include <gtest/gtest.h>

#include "retention/disk_space.h"
#include "retention/retention_cutoff.h"
#include "retention/step_size.h"

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kNow = 20500 * kDay;

TEST(HistoryCutoff, CountsBackFromTheEarlierOfClockAndNewestResult) {
    struct Case {
        const char* name;
        int days;
        std::optional<std::int64_t> newest;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"zero keeps everything", 0, kNow, std::nullopt},
        {"negative keeps everything", -5, kNow, std::nullopt},
        {"newest result now", 30, kNow, kNow - 30 * kDay},
        {"no stored result", 30, std::nullopt, kNow - 30 * kDay},
        {"newest result a week old", 30, kNow - 7 * kDay, kNow - 37 * kDay},
        // The clock went back: the stored rows are newer than it, so the clock rules.
        {"stored results ahead of the clock", 30, kNow + 365 * kDay, kNow - 30 * kDay},
        {"one day", 1, kNow, kNow - kDay},
        {"beyond the largest setting", 100000, kNow, kNow - 3650 * kDay},
    };
    for (const Case& c : cases) EXPECT_EQ(historyCutoff(c.days, kNow, c.newest), c.expected) << c.name;
}

TEST(StepSize, HalvesAfterASlowStepAndDoublesAfterAQuickOneWithinItsLimits) {
    using std::chrono::milliseconds;
    struct Case {
        int first;
        milliseconds took;
        int expected;
    };
    const Case cases[] = {
        {1000, milliseconds(30), 500},  // slower than the goal
        {1000, milliseconds(20), 1000}, // on the goal
        {1000, milliseconds(10), 1000}, // quick, but not four times so
        {1000, milliseconds(4), 2000},  // four times quicker
        {3000, milliseconds(1), 4000},  // not beyond the largest
        {20, milliseconds(500), 16},    // not below the smallest
    };
    for (const Case& c : cases) {
        StepSize size(c.first, 16, 4000, milliseconds(20));
        size.took(c.took);
        EXPECT_EQ(size.size(), c.expected) << c.first << " after " << c.took.count() << " ms";
    }
}

TEST(UpkeepLogPages, FourMegabytesAtMostAndASmallShareOfTheFreeSpace) {
    constexpr std::int64_t kMiB = 1024 * 1024;
    struct Case {
        std::optional<std::int64_t> freeBytes;
        int expected;
    };
    const Case cases[] = {
        {std::nullopt, 256},   // unknown: as recording would
        {0, 256},              // a full disk: never fewer than recording copies
        {16 * kMiB, 256},      // a 64th of it
        {32 * kMiB, 512},
        {64 * kMiB, 1024},
        {256 * kMiB, 4096},
        {100'000 * kMiB, 4096}, // never more than four megabytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(upkeepLogPages(c.freeBytes), c.expected) << c.freeBytes.value_or(-1) << " bytes free";
}

}  // namespace

/*
 * Checks how scan results and daily summaries become the per-part series of a time chart:
 * averages, lows, highs and outage shares. Each test builds a RangeSpan from start, end, part
 * length and part count, feeds in hand-made input and compares the series part by part. NaN marks
 * a part that has no line to draw, so such parts are tested with isnan rather than by comparison.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui/time_chart_data.h"

namespace {

constexpr std::int64_t kDay = 86400;

// Host and service are fixed, so a test varies just time, status and latency. Callers pass -1
// where there is no latency to report.
ScanResult at(std::int64_t time, ProbeStatus status, std::int64_t latency) {
    ScanResult r;
    r.hostname = "alpha";
    r.serviceName = "Web";
    r.status = status;
    r.latencyMs = latency;
    r.scannedAt = time;
    return r;
}

TEST(TimeChartData, ResultsFallIntoTheirPartsOfTheSpan) {
    // Four parts of 60 s from 1000.
    const ui::RangeSpan span{1000, 1240, 60, 4};
    // A check belongs to part (time - start) / 60, so 1059 is the last second of part 0 and 1239
    // falls into part 3. If the 999 check leaked into part 0, its average would rise from 15 to
    // about 177.
    const std::vector<ScanResult> results = {
        at(1000, ProbeStatus::Available, 10), at(1030, ProbeStatus::Available, 20),
        at(1059, ProbeStatus::Timeout, -1),                       // part 0: two answers, one failure
        at(1070, ProbeStatus::Refused, -1),                       // part 1: failed only
        at(1239, ProbeStatus::Available, -1),                     // part 3: an answer without a latency
        at(999, ProbeStatus::Available, 500), at(1241, ProbeStatus::Available, 500),  // outside
    };
    const ui::TimeChartData chart = ui::chartFromResults(results, span);
    ASSERT_EQ(chart.averages.size(), 4u);
    EXPECT_DOUBLE_EQ(chart.averages[0], 15);
    EXPECT_DOUBLE_EQ(chart.lows[0], 10);
    EXPECT_DOUBLE_EQ(chart.highs[0], 20);
    EXPECT_DOUBLE_EQ(chart.outageShares[0], 1.0 / 3);
    EXPECT_TRUE(std::isnan(chart.averages[1])) << "nothing answered: no line, the outage band shows it";
    EXPECT_DOUBLE_EQ(chart.outageShares[1], 1);
    EXPECT_TRUE(std::isnan(chart.averages[2]) && std::isnan(chart.lows[2])) << "nothing checked";
    EXPECT_DOUBLE_EQ(chart.outageShares[2], 0);
    // The -1 must not count as a latency. The part still answered, so it reads 0 and not the NaN
    // of a part without answers.
    EXPECT_DOUBLE_EQ(chart.averages[3], 0);
}

// Empty parts between two answers are filled linearly: 10 in part 0 and 30 in part 4 give 15, 20
// and 25. A silence of twice the usual spacing is still bridged, one of three times is not, and a
// failed check breaks the line. The check at 3600, the very end of the span, counts into the last
// part, 11.
TEST(TimeChartData, ChecksSparserThanThePartsDrawALineButALongSilenceStaysAGap) {
    // Twelve parts of 5 minutes; a check every 20 minutes.
    const ui::RangeSpan span{0, 3600, 300, 12};
    struct Case {
        const char* name;
        std::vector<ScanResult> results;
        std::vector<double> averages;  // NaN: a gap
    };
    const double gap = std::nan("");
    const Case cases[] = {
        {"every 20 minutes",
         {at(0, ProbeStatus::Available, 10), at(1200, ProbeStatus::Available, 30),
          at(2400, ProbeStatus::Available, 10), at(3600, ProbeStatus::Available, 10)},
         {10, 15, 20, 25, 30, 25, 20, 15, 10, 10, 10, 10}},
        {"a failed check in between",
         {at(0, ProbeStatus::Available, 10), at(1200, ProbeStatus::Timeout, -1),
          at(2400, ProbeStatus::Available, 10), at(3600, ProbeStatus::Available, 10)},
         {10, gap, gap, gap, gap, gap, gap, gap, 10, 10, 10, 10}},
        // Every 10 minutes from here on.
        {"silent for 20 minutes, twice the spacing",
         {at(0, ProbeStatus::Available, 10), at(600, ProbeStatus::Available, 10),
          at(1200, ProbeStatus::Available, 10), at(1800, ProbeStatus::Available, 10),
          at(3000, ProbeStatus::Available, 10), at(3600, ProbeStatus::Available, 10)},
         {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
        {"silent for 30 minutes",
         {at(0, ProbeStatus::Available, 10), at(600, ProbeStatus::Available, 10),
          at(1200, ProbeStatus::Available, 10), at(3000, ProbeStatus::Available, 10),
          at(3600, ProbeStatus::Available, 10)},
         {10, 10, 10, 10, 10, gap, gap, gap, gap, gap, 10, 10}},
        {"every minute: nothing to bridge",
         {at(0, ProbeStatus::Available, 10), at(60, ProbeStatus::Available, 10), at(120, ProbeStatus::Available, 10),
          at(3000, ProbeStatus::Available, 10)},
         {10, gap, gap, gap, gap, gap, gap, gap, gap, gap, 10, gap}},
    };
    for (const Case& c : cases) {
        const ui::TimeChartData chart = ui::chartFromResults(c.results, span);
        // Ends the test on a size mismatch, because the loop indexes both vectors with the same i.
        ASSERT_EQ(chart.averages.size(), c.averages.size()) << c.name;
        for (std::size_t i = 0; i < c.averages.size(); ++i) {
            if (std::isnan(c.averages[i])) EXPECT_TRUE(std::isnan(chart.averages[i])) << c.name << ", part " << i;
            else EXPECT_DOUBLE_EQ(chart.averages[i], c.averages[i]) << c.name << ", part " << i;
        }
    }
}

TEST(TimeChartData, DaysFillTheirOwnPart) {
    const ui::RangeSpan span{100 * kDay, 103 * kDay, kDay, 3};
    // Day 100 starts exactly at the span's start, so it fills part 0; 9 answers out of 10 checks
    // give an outage share of 0.1. Day 101 has no row, which must read as unchecked (NaN, share
    // 0), unlike day 102, whose four failures give 1.
    const std::vector<DatabaseManager::DaySummary> days = {
        {99, 10, 10, 1, 2, 3},   // before the span
        {100, 10, 9, 4, 6, 30},
        {102, 4, 0, -1, -1, -1},  // all failed
    };
    const ui::TimeChartData chart = ui::chartFromDays(days, span);
    EXPECT_DOUBLE_EQ(chart.averages[0], 6);
    EXPECT_DOUBLE_EQ(chart.lows[0], 4);
    EXPECT_DOUBLE_EQ(chart.highs[0], 30);
    EXPECT_DOUBLE_EQ(chart.outageShares[0], 0.1);
    EXPECT_TRUE(std::isnan(chart.averages[1]));
    EXPECT_DOUBLE_EQ(chart.outageShares[1], 0);
    EXPECT_TRUE(std::isnan(chart.averages[2]));
    EXPECT_DOUBLE_EQ(chart.outageShares[2], 1);
}

}  // namespace

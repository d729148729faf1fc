/*
 * Checks what the detail card of a service shows: its rows, its headline and the line below that.
 * The input is a ServiceStats filled by hand, and for the headline also the latest result, if
 * there is one. Fields a test leaves unset matter too, because they decide which rows and figures
 * are missing.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/service_detail_rows.h"

namespace {

TEST(ServiceDetailRows, SevenRowsInOrderWhenTheServiceEverAnswered) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ServiceStats stats;
    stats.total = 8;
    stats.available = 5;
    stats.timeouts = 2;
    stats.refused = 1;
    stats.errors = 0;
    stats.fastestMs = 4;
    stats.averageMs = 9;
    stats.slowestMs = 31;
    // This moment is 08:00 UTC on 15 January 2027. The row shows local time, which is why the zone
    // is fixed above.
    stats.lastAvailableAt = 1'800'000'000;
    stats.hasData = true;
    // 5 of 8 checks answered, hence 62.5%. The average of 9 ms has no row, as it belongs to the
    // headline.
    const std::vector<ui::CardRow> expected = {
        {"Uptime", "62.5%"}, {"Fastest", "4 ms"}, {"Slowest", "31 ms"},
        {"Timed out", "2"},   {"Refused", "1"},    {"Errors", "0"},
        {"Last answered", "2027-01-15 08:00"},
    };
    EXPECT_EQ(ui::serviceDetailRows(stats), expected);
    // The count is the total of 8, not the 5 that answered.
    EXPECT_EQ(ui::averageSubtitle(stats), "average of 8 checks");
    stats.total = 1;
    EXPECT_EQ(ui::averageSubtitle(stats), "average of 1 check");
}

TEST(ServiceDetailRows, TheHeadlineLeadsWithAFailedLatestProbeAndGivesTheAverageBelow) {
    ServiceStats stats;
    stats.total = 40;
    stats.averageMs = 12;
    stats.hasData = true;
    ScanResult latest;
    // Differs from the average of 12 on purpose: the headline must show the average, never this
    // figure.
    latest.latencyMs = 9;
    struct Case {
        ProbeStatus status;
        bool known;
        ui::DetailHeadline headline;
    };
    const Case cases[] = {
        {ProbeStatus::Available, true, {"12 ms", "average of 40 checks", false}},
        {ProbeStatus::Available, false, {"12 ms", "average of 40 checks", false}},  // nothing stored yet
        {ProbeStatus::Timeout, true, {"timeout", "12 ms \u2022 average of 40 checks", true}},
        {ProbeStatus::Refused, true, {"refused", "12 ms \u2022 average of 40 checks", true}},
        {ProbeStatus::Error, true, {"error", "12 ms \u2022 average of 40 checks", true}},
    };
    // After a failure the status takes the headline, the average moves into the subtitle and the
    // alert is set. A null latest result reads like a success.
    for (const Case& c : cases) {
        latest.status = c.status;
        const ui::DetailHeadline shown = ui::detailHeadline(stats, c.known ? &latest : nullptr);
        EXPECT_EQ(shown.value, c.headline.value);
        EXPECT_EQ(shown.subtitle, c.headline.subtitle);
        EXPECT_EQ(shown.alert, c.headline.alert) << shown.value;
    }
}

TEST(ServiceDetailRows, ZeroMillisecondsIsAFigureAndEveryCountHasItsOwnRow) {
    ServiceStats stats;
    stats.total = 10;
    stats.available = 2;
    stats.timeouts = 1;
    stats.refused = 3;
    stats.errors = 4;
    stats.fastestMs = 0;
    stats.averageMs = 0;
    stats.slowestMs = 0;
    stats.hasData = true;
    // There are answers here but lastAvailableAt was left unset, so the last row is missing: it
    // depends on that time, not on the count of answers.
    const std::vector<ui::CardRow> expected = {
        {"Uptime", "20.0%"},  {"Fastest", "0 ms"}, {"Slowest", "0 ms"},
        {"Timed out", "1"},   {"Refused", "3"},    {"Errors", "4"},
    };
    EXPECT_EQ(ui::serviceDetailRows(stats), expected);
}

TEST(ServiceDetailRows, AServiceThatNeverAnsweredHasNoLastAnsweredRowAndNoLatencies) {
    ServiceStats stats;
    stats.total = 3;
    stats.timeouts = 3;
    stats.hasData = true;
    const auto rows = ui::serviceDetailRows(stats);
    ASSERT_EQ(rows.size(), 6u);
    // With checks on record, no answers is a true 0.0%, whereas latencies that were never set show
    // as "--".
    EXPECT_EQ(rows[0].value, "0.0%");
    EXPECT_EQ(rows[1].value, "--");
    EXPECT_EQ(rows[2].value, "--");
    EXPECT_EQ(rows[3].value, "3");
}

}  // namespace

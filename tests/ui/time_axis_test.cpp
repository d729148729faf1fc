/*
 * Checks the time axis of the detail chart: the span of each range, where a moment lies on it, and
 * which marks are labelled. rangeSpan turns a range and a time into start, end, part length and
 * part count, and timeAxisTicks makes labelled marks from that span. Labels depend on the time
 * zone and the language, both settings of the whole process, so the fixture sets the zone before a
 * test and restores both after it.
 */
#include <gtest/gtest.h>
#include <wx/init.h>

#include <cstdlib>
#include <ctime>

#include "i18n/languages.h"
#include "ui/detail_range.h"
#include "ui/time_axis.h"

namespace {

using ui::DetailRange;

constexpr std::int64_t kDay = 86400;
// Monday, 21 December 2026, 12:34:56 UTC.
constexpr std::int64_t kNow = 20808 * kDay + 12 * 3600 + 34 * 60 + 56;

// The axis in a time zone of the test's choice and a language of its choice.
class TimeAxis : public ::testing::Test {
protected:
    void SetUp() override { zone("UTC"); }
    // Runs even when a test fails, so German labels or Berlin time do not reach the next one.
    void TearDown() override {
        applyLanguage("en");
        zone("UTC");
    }
    static void zone(const char* name) {
        ::setenv("TZ", name, 1);
        ::tzset();
    }
    // Takes the same path as a chart would: first the span, then its ticks, keeping only the
    // texts.
    static std::vector<std::string> labels(DetailRange range, std::int64_t now = kNow) {
        std::vector<std::string> texts;
        for (const auto& tick : ui::timeAxisTicks(range, ui::rangeSpan(range, now))) texts.push_back(tick.label);
        return texts;
    }
    // Keeps wxWidgets initialised for the test. As a member it outlives TearDown, which still
    // switches the language.
    wxInitializer wx;
};

TEST_F(TimeAxis, EachRangeSpansItsTimeInParts) {
    struct Case {
        DetailRange range;
        std::int64_t start;
        std::int64_t end;
        std::int64_t part;
        std::size_t parts;
    };
    // Part length times part count gives the span, for instance 288 * 300 = 86400 for a day. The
    // short ranges end at the given moment.
    const Case cases[] = {
        {DetailRange::Recent, 0, 0, 0, 0},
        {DetailRange::Hour, kNow - 3600, kNow, 60, 60},
        {DetailRange::Day, kNow - kDay, kNow, 300, 288},
        {DetailRange::Week, kNow - 7 * kDay, kNow, 1800, 336},
        // Whole UTC days up to today's end.
        {DetailRange::Month, 20779 * kDay, 20809 * kDay, kDay, 30},
        {DetailRange::Year, 20444 * kDay, 20809 * kDay, kDay, 365},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::rangeSpan(c.range, kNow), (ui::RangeSpan{c.start, c.end, c.part, c.parts}))
            << static_cast<int>(c.range);
    }
    // The start of a daily range divided by the length of a day.
    EXPECT_EQ(ui::firstDayOf(ui::rangeSpan(DetailRange::Month, kNow)), 20779);
    EXPECT_TRUE(ui::isDailyRange(DetailRange::Year));
    EXPECT_FALSE(ui::isDailyRange(DetailRange::Week));
}

TEST_F(TimeAxis, AMomentLiesWhereItsPartIsDrawn) {
    const ui::RangeSpan hour = ui::rangeSpan(DetailRange::Hour, kNow);
    EXPECT_DOUBLE_EQ(ui::timeFraction(hour, hour.start + 30), 0) << "the first part's middle";
    EXPECT_DOUBLE_EQ(ui::timeFraction(hour, hour.end - 30), 1) << "the last part's middle";
    // Parts are drawn at their middles, with the first at 0 and the last at 1. 1800 s are 30
    // parts, less the half part before the first middle is 29.5, over the 59 steps between 60
    // middles.
    EXPECT_NEAR(ui::timeFraction(hour, hour.start + 1800), 29.5 / 59, 1e-12);
}

TEST_F(TimeAxis, ShortRangesMarkRoundLocalTimes) {
    // The hour starts at 11:34:56, so the first full ten minutes are 11:40.
    EXPECT_EQ(labels(DetailRange::Hour),
              (std::vector<std::string>{"11:40", "11:50", "12:00", "12:10", "12:20", "12:30"}));
    // Marks stand at every third hour, beginning after 12:34:56 on the day before.
    EXPECT_EQ(labels(DetailRange::Day), (std::vector<std::string>{"15:00", "18:00", "21:00", "00:00", "03:00",
                                                                  "06:00", "09:00", "12:00"}));
    // Marks stand at midnight. The span begins on Monday 14 after noon, so that day's midnight is
    // already outside.
    EXPECT_EQ(labels(DetailRange::Week),
              (std::vector<std::string>{"Tue 15", "Wed 16", "Thu 17", "Fri 18", "Sat 19", "Sun 20", "Mon 21"}));
    for (const auto& tick : ui::timeAxisTicks(DetailRange::Day, ui::rangeSpan(DetailRange::Day, kNow))) {
        EXPECT_GE(tick.fraction, 0);
        EXPECT_LE(tick.fraction, 1);
    }

    // Berlin is an hour ahead of UTC in winter.
    zone("Europe/Berlin");
    // The text is the same as in UTC but the moment is not: the span now begins at 13:34:56 local
    // time.
    EXPECT_EQ(labels(DetailRange::Day).front(), "15:00");
    EXPECT_EQ(labels(DetailRange::Hour).front(), "12:40");
}

TEST_F(TimeAxis, ADayWithAClockChangeKeepsItsMarksOnRoundHours) {
    zone("Europe/Berlin");
    // Noon UTC on 29 March 2026, the day the clocks went from 02:00 to 03:00.
    const std::int64_t afterChange = 20541 * kDay + 12 * 3600;
    // Only two hours pass between midnight and 03:00 on this day. Adding a fixed three hours to
    // midnight would label that mark 04:00 and shift those after it.
    EXPECT_EQ(labels(DetailRange::Day, afterChange),
              (std::vector<std::string>{"15:00", "18:00", "21:00", "00:00", "03:00", "06:00", "09:00", "12:00"}));
}

TEST_F(TimeAxis, LongRangesNameDaysAndMonthsInTheCurrentLanguage) {
    // The 30 days begin on Sunday, 22 November, and the marks are the Mondays.
    EXPECT_EQ(labels(DetailRange::Month),
              (std::vector<std::string>{"Nov 23", "Nov 30", "Dec 7", "Dec 14", "Dec 21"}));
    // The year begins on 22 December 2025, so the first month to start within it is January, which
    // shows the year instead of its name.
    EXPECT_EQ(labels(DetailRange::Year), (std::vector<std::string>{"2026", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                                                   "Aug", "Sep", "Oct", "Nov", "Dec"}));

    // Stops here if German could not be applied, as the labels below would then all differ for
    // that one reason.
    ASSERT_EQ(applyLanguage("de"), "de");
    EXPECT_EQ(labels(DetailRange::Week),
              (std::vector<std::string>{"Di 15.", "Mi 16.", "Do 17.", "Fr 18.", "Sa 19.", "So 20.", "Mo 21."}));
    EXPECT_EQ(labels(DetailRange::Month),
              (std::vector<std::string>{"23. Nov", "30. Nov", "7. Dez", "14. Dez", "21. Dez"}));
    // Index 0 is the year, so index 2 is March.
    EXPECT_EQ(labels(DetailRange::Year)[2], "Mär");
    EXPECT_EQ(labels(DetailRange::Hour).front(), "11:40") << "times read the same";
}

}  // namespace

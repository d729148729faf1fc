/*
 * Turns a chart range and the current time into a button label and a span of equal buckets. Short
 * ranges slide with the clock and end at the given moment, while month and year snap to whole UTC
 * days so that their buckets match daily totals.
 */
#include "ui/detail_range.h"

#include "i18n/translate.h"
#include "storage/scan_days.h"

namespace ui {

std::string detailRangeLabel(DetailRange range) {
    switch (range) {
        case DetailRange::Recent: return tr("300 results");
        case DetailRange::Hour: return tr("Hour");
        case DetailRange::Day: return tr("24 hours");
        case DetailRange::Week: return tr("7 days");
        case DetailRange::Month: return tr("30 days");
        case DetailRange::Year: return tr("Year");
    }
    return {};
}

bool isDailyRange(DetailRange range) { return range == DetailRange::Month || range == DetailRange::Year; }

RangeSpan rangeSpan(DetailRange range, std::int64_t now) {
    // A short range ends now, in parts small enough for a line that reads.
    const auto recentSpan = [now](std::int64_t length, std::int64_t part) {
        // The division drops any remainder, so a length has to be a multiple of its part: an hour
        // gives 3600 / 60 = 60 buckets.
        return RangeSpan{now - length, now, part, static_cast<std::size_t>(length / part)};
    };
    // A long one holds whole days up to today's.
    const auto days = [now](std::int64_t count) {
        // If today is day 20000, a count of 30 runs from day 19971 to the start of day 20001, so
        // the unfinished day is the last bucket.
        const std::int64_t today = scanDay(now);
        return RangeSpan{(today - count + 1) * kSecondsPerDay, (today + 1) * kSecondsPerDay, kSecondsPerDay,
                         static_cast<std::size_t>(count)};
    };
    switch (range) {
        case DetailRange::Recent: return {};
        case DetailRange::Hour: return recentSpan(3600, 60);
        case DetailRange::Day: return recentSpan(kSecondsPerDay, 300);
        case DetailRange::Week: return recentSpan(7 * kSecondsPerDay, 1800);
        case DetailRange::Month: return days(30);
        case DetailRange::Year: return days(365);
    }
    return {};
}

std::int64_t firstDayOf(const RangeSpan& span) { return scanDay(span.start); }

}  // namespace ui

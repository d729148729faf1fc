#include "ui/time_axis.h"

#include <wx/translation.h>

#include <cstdio>
#include <ctime>

#include "base/calendar.h"
#include "i18n/translate.h"

namespace ui {
namespace {

std::string replaced(std::string text, const std::string& token, const std::string& value) {
    if (const auto at = text.find(token); at != std::string::npos) text.replace(at, token.size(), value);
    return text;
}

std::string clockText(const std::tm& parts) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", parts.tm_hour, parts.tm_min);
    return text;
}

// The first local moment at or after `from` whose minutes since local midnight are a
// multiple of `stepMinutes` (which divides a day).
std::int64_t firstLocalMark(std::int64_t from, int stepMinutes) {
    std::tm parts = localParts(from);
    const int minutes = parts.tm_hour * 60 + parts.tm_min;
    const int next = (minutes + stepMinutes - 1) / stepMinutes * stepMinutes;
    const bool exact = next == minutes && parts.tm_sec == 0;
    parts.tm_hour = next / 60;
    parts.tm_min = next % 60;
    parts.tm_sec = 0;
    parts.tm_isdst = -1;
    const std::int64_t mark = static_cast<std::int64_t>(std::mktime(&parts));
    return exact || mark >= from ? mark : mark + stepMinutes * 60;
}

// Local marks from `span.start` on, each `stepMinutes` of local clock time apart, so
// that a change of summer time keeps them on round hours.
std::vector<TimeAxisTick> localTicks(const RangeSpan& span, int stepMinutes, bool weekdays) {
    std::vector<TimeAxisTick> ticks;
    std::int64_t mark = firstLocalMark(span.start, stepMinutes);
    while (mark <= span.end) {
        const std::tm parts = localParts(mark);
        const std::string label =
            // TRANSLATORS: a day on a week's time axis, such as "Mon 14"; keep both names in braces.
            weekdays ? replaced(replaced(tr("{weekday} {day}"), "{weekday}", weekdayName(parts.tm_wday)), "{day}",
                                std::to_string(parts.tm_mday))
                     : clockText(parts);
        const double fraction = timeFraction(span, mark);
        if (fraction >= 0 && fraction <= 1) ticks.push_back({fraction, label});
        std::tm next = parts;
        next.tm_min += stepMinutes;
        next.tm_isdst = -1;
        const std::int64_t following = static_cast<std::int64_t>(std::mktime(&next));
        if (following <= mark) break;
        mark = following;
    }
    return ticks;
}

std::string dayText(const std::tm& parts) {
    // TRANSLATORS: a day on a month's time axis, such as "Dec 14"; keep both names in braces.
    return replaced(replaced(tr("{month} {day}"), "{month}", monthName(parts.tm_mon)), "{day}",
                    std::to_string(parts.tm_mday));
}

}  // namespace

double timeFraction(const RangeSpan& span, std::int64_t moment) {
    if (span.buckets < 2 || span.bucketSeconds <= 0) return 0;
    const double part = static_cast<double>(moment - span.start) / static_cast<double>(span.bucketSeconds);
    return (part - 0.5) / static_cast<double>(span.buckets - 1);
}

std::vector<TimeAxisTick> timeAxisTicks(DetailRange range, const RangeSpan& span) {
    std::vector<TimeAxisTick> ticks;
    if (span.buckets < 2) return ticks;
    switch (range) {
        case DetailRange::Recent: return ticks;
        case DetailRange::Hour: return localTicks(span, 10, false);
        case DetailRange::Day: return localTicks(span, 180, false);
        case DetailRange::Week: return localTicks(span, 24 * 60, true);
        case DetailRange::Month:
        case DetailRange::Year: break;
    }
    const std::size_t last = span.buckets - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        const std::tm day = utcParts(span.start + static_cast<std::int64_t>(i) * span.bucketSeconds);
        const double fraction = static_cast<double>(i) / static_cast<double>(last);
        if (range == DetailRange::Month && (last - i) % 7 == 0) ticks.push_back({fraction, dayText(day)});
        if (range == DetailRange::Year && day.tm_mday == 1)
            ticks.push_back({fraction, day.tm_mon == 0 ? std::to_string(day.tm_year + 1900) : monthName(day.tm_mon)});
    }
    return ticks;
}

std::string weekdayName(int weekday) {
    // TRANSLATORS: short weekday names of a chart's time axis.
    static const char* const kNames[] = {wxTRANSLATE("Sun"), wxTRANSLATE("Mon"), wxTRANSLATE("Tue"),
                                         wxTRANSLATE("Wed"), wxTRANSLATE("Thu"), wxTRANSLATE("Fri"),
                                         wxTRANSLATE("Sat")};
    return weekday >= 0 && weekday < 7 ? tr(kNames[weekday]) : std::string();
}

std::string monthName(int month) {
    // TRANSLATORS: short month names of a chart's time axis.
    static const char* const kNames[] = {wxTRANSLATE("Jan"), wxTRANSLATE("Feb"), wxTRANSLATE("Mar"),
                                         wxTRANSLATE("Apr"), wxTRANSLATE("May"), wxTRANSLATE("Jun"),
                                         wxTRANSLATE("Jul"), wxTRANSLATE("Aug"), wxTRANSLATE("Sep"),
                                         wxTRANSLATE("Oct"), wxTRANSLATE("Nov"), wxTRANSLATE("Dec")};
    return month >= 0 && month < 12 ? tr(kNames[month]) : std::string();
}

}  // namespace ui

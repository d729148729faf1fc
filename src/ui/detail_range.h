#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ui {

// What the detail popup shows: the last 300 results (the first view), or a stretch of
// time, short ones from the history and long ones from the daily roll-up.
enum class DetailRange { Recent, Hour, Day, Week, Month, Year };
inline constexpr std::array<DetailRange, 6> kDetailRanges = {DetailRange::Recent, DetailRange::Hour,
                                                             DetailRange::Day,    DetailRange::Week,
                                                             DetailRange::Month,  DetailRange::Year};

// The button text of a range, translated.
std::string detailRangeLabel(DetailRange range);
// Month and year are drawn by whole days (UTC) from the daily roll-up.
bool isDailyRange(DetailRange range);

// The stretch of time a range covers and how the chart divides it: `buckets` equal
// parts of `bucketSeconds` from `start`; none for the last results.
struct RangeSpan {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t bucketSeconds = 0;
    std::size_t buckets = 0;
    bool operator==(const RangeSpan&) const = default;
};
RangeSpan rangeSpan(DetailRange range, std::int64_t now);

// The first day (days since the epoch) of a daily range.
std::int64_t firstDayOf(const RangeSpan& span);

}  // namespace ui

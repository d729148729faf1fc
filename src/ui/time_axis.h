#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/chart_series.h"
#include "ui/detail_range.h"

namespace ui {

// Where a moment lies on the axis of a span whose parts are drawn at their middles.
double timeFraction(const RangeSpan& span, std::int64_t moment);

// The ticks of a range, in the current language: every ten minutes for the hour,
// every three hours for a day (local time, "14:00"), each local midnight for a week
// ("Mon 14"), each week back from today for a month ("Dec 14") and each month for a
// year ("Mar", the year's number for January); days of the daily ranges are UTC days.
std::vector<TimeAxisTick> timeAxisTicks(DetailRange range, const RangeSpan& span);

// Short translated names: 0 is Sunday, 0 is January.
std::string weekdayName(int weekday);
std::string monthName(int month);

}  // namespace ui

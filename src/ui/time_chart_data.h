#pragma once

#include <vector>

#include "model/scan_result.h"
#include "storage/database_manager.h"
#include "ui/detail_range.h"

namespace ui {

// A chart over a span of time, one value a part of the span: the average answer time
// of the part (NaN where nothing answered or nothing was checked), the fastest and
// slowest answer (NaN without any) and the share of its checks that failed (0 where
// nothing was checked).
struct TimeChartData {
    std::vector<double> averages;
    std::vector<double> lows;
    std::vector<double> highs;
    std::vector<double> outageShares;
};

// From history results in any order; results outside the span are left out. An
// answer without a latency counts as 0 ms, as on the cards. Where the checks come less
// often than the parts, the parts between two answered ones take values on the
// straight line between them, so that the line is drawn through.
TimeChartData chartFromResults(const std::vector<ScanResult>& results, const RangeSpan& span);
// From the daily roll-up, one part a day.
TimeChartData chartFromDays(const std::vector<DatabaseManager::DaySummary>& days, const RangeSpan& span);

}  // namespace ui

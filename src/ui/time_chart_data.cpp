#include "ui/time_chart_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "storage/scan_days.h"

namespace ui {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

TimeChartData emptyChart(std::size_t parts) {
    TimeChartData chart;
    chart.averages.assign(parts, kNone);
    chart.lows.assign(parts, kNone);
    chart.highs.assign(parts, kNone);
    chart.outageShares.assign(parts, 0.0);
    return chart;
}

double lower(double current, double value) { return std::isnan(current) ? value : std::min(current, value); }
double higher(double current, double value) { return std::isnan(current) ? value : std::max(current, value); }

// Checks further apart than the parts leave parts between them without any: the line
// goes on through those from one answered part to the next, as long as the two are no
// further apart than twice the spacing of the checks next to them (a 20-minute period
// draws a line over 24 hours, not dots). A longer silence, or a part whose checks all
// failed, stays a gap.
void bridgeSparseChecks(TimeChartData& chart, const std::vector<int>& checks) {
    std::vector<std::size_t> checked;
    for (std::size_t i = 0; i < checks.size(); ++i)
        if (checks[i] > 0) checked.push_back(i);
    for (std::size_t k = 0; k + 1 < checked.size(); ++k) {
        const std::size_t left = checked[k];
        const std::size_t right = checked[k + 1];
        if (right - left < 2 || std::isnan(chart.averages[left]) || std::isnan(chart.averages[right])) continue;
        const std::size_t before = k > 0 ? left - checked[k - 1] : 0;
        const std::size_t after = k + 2 < checked.size() ? checked[k + 2] - right : 0;
        if (right - left > 2 * std::max(before, after)) continue;
        for (std::size_t j = left + 1; j < right; ++j) {
            const double along = static_cast<double>(j - left) / static_cast<double>(right - left);
            for (std::vector<double>* values : {&chart.averages, &chart.lows, &chart.highs})
                (*values)[j] = (*values)[left] + ((*values)[right] - (*values)[left]) * along;
        }
    }
}

}  // namespace

TimeChartData chartFromResults(const std::vector<ScanResult>& results, const RangeSpan& span) {
    TimeChartData chart = emptyChart(span.buckets);
    if (span.buckets == 0 || span.bucketSeconds <= 0) return chart;
    std::vector<double> sums(span.buckets, 0.0);
    std::vector<int> answers(span.buckets, 0);
    std::vector<int> checks(span.buckets, 0);
    std::vector<int> failures(span.buckets, 0);
    for (const ScanResult& result : results) {
        if (result.scannedAt < span.start || result.scannedAt > span.end) continue;
        const auto part = std::min(static_cast<std::size_t>((result.scannedAt - span.start) / span.bucketSeconds),
                                   span.buckets - 1);
        ++checks[part];
        if (result.status != ProbeStatus::Available) {
            ++failures[part];
            continue;
        }
        const double latency = static_cast<double>(std::max<std::int64_t>(result.latencyMs, 0));
        sums[part] += latency;
        ++answers[part];
        chart.lows[part] = lower(chart.lows[part], latency);
        chart.highs[part] = higher(chart.highs[part], latency);
    }
    for (std::size_t i = 0; i < span.buckets; ++i) {
        if (answers[i] > 0) chart.averages[i] = sums[i] / answers[i];
        if (checks[i] > 0) chart.outageShares[i] = static_cast<double>(failures[i]) / checks[i];
    }
    bridgeSparseChecks(chart, checks);
    return chart;
}

TimeChartData chartFromDays(const std::vector<DatabaseManager::DaySummary>& days, const RangeSpan& span) {
    TimeChartData chart = emptyChart(span.buckets);
    const std::int64_t firstDay = scanDay(span.start);
    for (const DatabaseManager::DaySummary& day : days) {
        if (day.day < firstDay || day.day >= firstDay + static_cast<std::int64_t>(span.buckets) || day.total <= 0)
            continue;
        const auto i = static_cast<std::size_t>(day.day - firstDay);
        chart.outageShares[i] = static_cast<double>(day.total - day.available) / static_cast<double>(day.total);
        if (day.available <= 0) continue;
        // Answers without a latency are not in the day's latency figures; alone they read as 0 ms.
        chart.averages[i] = day.averageMs >= 0 ? static_cast<double>(day.averageMs) : 0.0;
        if (day.fastestMs >= 0) chart.lows[i] = static_cast<double>(day.fastestMs);
        if (day.slowestMs >= 0) chart.highs[i] = static_cast<double>(day.slowestMs);
    }
    return chart;
}

}  // namespace ui

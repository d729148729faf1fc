/*
 * Checks the CSV text made from single scan results and from day summaries, comparing whole
 * outputs so that header, column order, UTC times and line ends are all fixed.
 */
#include <gtest/gtest.h>

#include "exchange/history_csv.h"

namespace {

TEST(HistoryCsv, ResultsGiveTimeStatusAndLatency) {
    std::vector<ScanResult> results(4);
    const ProbeStatus statuses[] = {ProbeStatus::Available, ProbeStatus::Timeout, ProbeStatus::Refused,
                                    ProbeStatus::Error};
    for (std::size_t i = 0; i < results.size(); ++i) {
        results[i].status = statuses[i];
        results[i].latencyMs = i == 0 ? 12 : -1;
        // Steps of 61 seconds move minutes and seconds together: the third result is 122 seconds
        // after noon, 12:02:02. A latency of -1 becomes an empty column.
        results[i].scannedAt = 1797854400 + static_cast<std::int64_t>(i) * 61;
    }
    EXPECT_EQ(resultsCsv(results),
              "time,status,latency_ms\n"
              "2026-12-21T12:00:00Z,available,12\n"
              "2026-12-21T12:01:01Z,timeout,\n"
              "2026-12-21T12:02:02Z,refused,\n"
              "2026-12-21T12:03:03Z,error,\n");
    EXPECT_EQ(resultsCsv({}), "time,status,latency_ms\n");
}

TEST(HistoryCsv, DaysGiveTheirCountsAndLatencies) {
    // The fastest latency stands before the average here but after it in the CSV: 3, 12, 90
    // becomes 12,3,90. Day 20808 counts from 1970-01-01.
    const std::vector<DatabaseManager::DaySummary> days = {{20808, 1440, 1430, 3, 12, 90}, {20809, 5, 0, -1, -1, -1}};
    EXPECT_EQ(daysCsv(days),
              "date,checks,available,average_ms,fastest_ms,slowest_ms\n"
              "2026-12-21,1440,1430,12,3,90\n"
              "2026-12-22,5,0,,,\n");
}

}  // namespace

/*
 * Checks the figures that the database manager derives from stored scan results: host uptime in
 * percent, per-service statistics and the list of recent results. Each test starts from a fresh,
 * migrated database, adds rows through saveScanResult or behind the manager's back through
 * RawDatabase, and then queries them. A start of 0 asks for all time and a positive start for a
 * window, so several tests run the same expectations through both forms.
 */
#include <stdexcept>

#include "storage_test_support.h"

namespace {

using namespace storagetest;

using StatisticsTest = StorageTest;

// Lies 80,000 s into a UTC day, since 1,700,000,000 = 19,675 * 86,400 + 80,000. Windows starting
// here, or whole days later, therefore begin in the middle of a day, 6,400 s before midnight.
constexpr std::int64_t kStart = 1'700'000'000;

TEST_F(StatisticsTest, HostWithoutResultsHasNoFigures) {
    // -1 means that there is nothing to measure, which keeps it apart from 0.0, the uptime of a
    // host whose results all failed.
    EXPECT_EQ(db->hostUptime("nobody", 0), -1);
    EXPECT_EQ(db->hostUptime("nobody", kStart), -1);
    for (std::int64_t since : {std::int64_t{0}, kStart}) {
        const ServiceStats stats = db->serviceStats("nobody", "Web", since);
        EXPECT_EQ(stats.serviceName, "Web");
        EXPECT_FALSE(stats.hasData);
        EXPECT_EQ(stats.total, 0);
        // Error is also what a service without results reports, so a caller has to look at hasData
        // before trusting the status.
        EXPECT_EQ(stats.currentStatus, ProbeStatus::Error);
        EXPECT_EQ(stats.fastestMs, -1);
        EXPECT_EQ(stats.averageMs, -1);
        EXPECT_EQ(stats.slowestMs, -1);
        EXPECT_EQ(stats.lastAvailableAt, 0);
        EXPECT_EQ(stats.lastScannedAt, 0);
    }
    EXPECT_TRUE(db->recentResults("nobody", "Web", 145).empty());
}

TEST_F(StatisticsTest, OnlyTimeoutsGiveCountsWithoutLatencies) {
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Timeout, -1, kStart + i * 60)));
    for (std::int64_t since : {std::int64_t{0}, kStart}) {
        const ServiceStats stats = db->serviceStats("host", "Web", since);
        EXPECT_TRUE(stats.hasData);
        EXPECT_EQ(stats.total, 3);
        EXPECT_EQ(stats.timeouts, 3);
        EXPECT_EQ(stats.available, 0);
        EXPECT_EQ(stats.fastestMs, -1);
        EXPECT_EQ(stats.averageMs, -1);
        EXPECT_EQ(stats.slowestMs, -1);
        EXPECT_EQ(stats.lastAvailableAt, 0);
        // The third result, i = 2, is the newest: 2 * 60 = 120 s after the start.
        EXPECT_EQ(stats.lastScannedAt, kStart + 120);
        EXPECT_EQ(stats.currentStatus, ProbeStatus::Timeout);
    }
    // 0 of 3 available is a real figure, so 0.0 and not the -1 of a host without results.
    EXPECT_DOUBLE_EQ(db->hostUptime("host", 0), 0.0);
}

TEST_F(StatisticsTest, AverageIsTruncatedInBothFormsAndBothAgree) {
    // The sum is 32 over three answers, 10.67 on average, so rounding to the nearest would give 11
    // and truncation gives 10.
    const std::int64_t latencies[] = {10, 11, 11};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, latencies[i], kStart + i * 60)));
    // Neither a refused answer's latency nor an available one without latency counts.
    ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Refused, 500, kStart + 180)));
    // Were this -1 taken as a latency, the fastest would become -1 and the average 31 / 4,
    // truncated to 7. The result still counts as available and still moves lastAvailableAt.
    ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, -1, kStart + 240)));
    const ServiceStats allTime = db->serviceStats("host", "Web", 0);
    const ServiceStats window = db->serviceStats("host", "Web", kStart);
    for (const ServiceStats& stats : {allTime, window}) {
        EXPECT_EQ(stats.total, 5);
        // Four are available, but the average divides by the three that carry a latency.
        EXPECT_EQ(stats.available, 4);
        EXPECT_EQ(stats.refused, 1);
        EXPECT_EQ(stats.fastestMs, 10);
        EXPECT_EQ(stats.averageMs, 10) << "32 / 3 truncated";
        EXPECT_EQ(stats.slowestMs, 11);
        EXPECT_EQ(stats.lastAvailableAt, kStart + 240);
        EXPECT_EQ(stats.lastScannedAt, kStart + 240);
        EXPECT_EQ(stats.currentStatus, ProbeStatus::Available);
    }
}

TEST_F(StatisticsTest, EachStatusHasItsOwnCountAndZeroIsTheFastestAnswer) {
    struct Probe {
        ProbeStatus status;
        std::int64_t latencyMs;
    };
    // The refused latencies 1, 2 and 3 are there to be ignored: with them the average would be 30
    // / 6 = 5. The 0 must be kept as a real latency: without it the fastest would be 8 and the
    // average 12.
    const Probe probes[] = {{ProbeStatus::Available, 8},  {ProbeStatus::Refused, 1}, {ProbeStatus::Available, 0},
                            {ProbeStatus::Refused, 2},    {ProbeStatus::Error, -1},  {ProbeStatus::Timeout, -1},
                            {ProbeStatus::Available, 16}, {ProbeStatus::Refused, 3}};
    // Advanced before each save, so the first result is at kStart + 60 and the eighth at kStart +
    // 480.
    std::int64_t at = kStart;
    for (const Probe& probe : probes)
        ASSERT_TRUE(db->saveScanResult(result("host", "Web", probe.status, probe.latencyMs, at += 60)));
    for (std::int64_t since : {std::int64_t{0}, kStart}) {
        const ServiceStats stats = db->serviceStats("host", "Web", since);
        EXPECT_EQ(stats.total, 8) << since;
        EXPECT_EQ(stats.available, 3) << since;
        EXPECT_EQ(stats.timeouts, 1) << since;
        EXPECT_EQ(stats.refused, 3) << since;
        EXPECT_EQ(stats.errors, 1) << since;
        EXPECT_EQ(stats.fastestMs, 0) << since;
        // (8 + 0 + 16) / 3 = 8, over the available answers alone.
        EXPECT_EQ(stats.averageMs, 8) << since;
        EXPECT_EQ(stats.slowestMs, 16) << since;
        // The seventh result is the last available one; the refused eighth sets the current
        // status.
        EXPECT_EQ(stats.lastAvailableAt, kStart + 7 * 60) << since;
        EXPECT_EQ(stats.currentStatus, ProbeStatus::Refused) << since;
    }
}

TEST_F(StatisticsTest, WindowsCountOnlyResultsFromTheirStart) {
    // Two days of one result an hour: the first day all available, the second all
    // timeouts but every fourth.
    for (int hour = 0; hour < 48; ++hour) {
        // In the second day hours 24, 28, 32, 36, 40 and 44 are up, which makes 24 + 6 = 30 of 48
        // in all.
        const bool up = hour < 24 || hour % 4 == 0;
        // Odd hours go to Web and even hours to Ping, while the host's uptime is expected to cover
        // both.
        ASSERT_TRUE(db->saveScanResult(result("host", hour % 2 ? "Web" : "Ping",
                                              up ? ProbeStatus::Available : ProbeStatus::Timeout, 5,
                                              kStart + hour * 3600)));
    }
    EXPECT_DOUBLE_EQ(db->hostUptime("host", 0), 30.0 * 100.0 / 48.0);
    // 6 of the second day's 24 results are up. The window includes its own first second, so hour
    // 24 counts.
    EXPECT_DOUBLE_EQ(db->hostUptime("host", kStart + 24 * 3600), 25.0);
    // Only hour 47 is left, and it timed out: 0.0, not -1.
    EXPECT_DOUBLE_EQ(db->hostUptime("host", kStart + 47 * 3600), 0.0);
    EXPECT_EQ(db->hostUptime("host", kStart + 48 * 3600), -1) << "a window after the newest result";
    EXPECT_EQ(db->hostUptime("other", 0), -1);

    const ServiceStats late = db->serviceStats("host", "Web", kStart + 48 * 3600);
    EXPECT_FALSE(late.hasData);
    EXPECT_EQ(late.total, 0);
    EXPECT_EQ(late.currentStatus, ProbeStatus::Error) << "no status is looked up without data";
    // Hours 46 and 47 are inside the window, but hour 46 belongs to Ping.
    EXPECT_EQ(db->serviceStats("host", "Web", kStart + 46 * 3600).total, 1);
}

TEST_F(StatisticsTest, WindowedUptimeEqualsACountOverTheHistoryWhereverTheWindowStarts) {
    // Four days of irregular results around day boundaries, two hosts.
    const std::int64_t dayStart = (kStart / 86400 + 1) * 86400;
    for (int i = 0; i < 300; ++i) {
        // The extra 0 to 78 s make the spacing uneven without changing the order, as one step is
        // 1,151 s. The last result falls about three days after dayStart, later than every window
        // start below.
        const std::int64_t at = dayStart - 86400 + i * 1151 + (i % 7) * 13;
        // Status 0 is the one that the count below takes as up. Multiples of 5 are tested first,
        // so i = 55 gets 1, while i = 22 gets 3.
        const auto status = static_cast<ProbeStatus>(i % 5 == 0 ? 1 : (i % 11 == 0 ? 3 : 0));
        ASSERT_TRUE(db->saveScanResult(result(i % 3 ? "host" : "other", i % 2 ? "Web" : "Ping", status, 4, at)));
    }
    // Counts the history rows directly, as a reference independent of how the manager computes
    // uptime.
    RawDatabase raw(path());
    // The starts fall just before, on and just after midnight as well as in mid-day, where a
    // window made of whole days and a part-day could lose or repeat a result.
    const std::int64_t starts[] = {dayStart - 86400 + 1, dayStart - 1,  dayStart,         dayStart + 1,
                                   dayStart + 40000,     dayStart + 86400, dayStart + 86399, dayStart + 2 * 86400 + 7};
    for (const std::int64_t since : starts) {
        const std::string where = "hostname = 'host' AND scanned_at >= " + std::to_string(since);
        const auto total = static_cast<double>(raw.number("SELECT COUNT(*) FROM scan_results WHERE " + where + ";"));
        const auto up = static_cast<double>(raw.number("SELECT COUNT(*) FROM scan_results WHERE status = 0 AND " + where + ";"));
        // Keeps the division below from dividing by zero, and makes sure that an empty window's -1
        // is not what is being compared.
        ASSERT_GT(total, 0) << since;
        EXPECT_DOUBLE_EQ(db->hostUptime("host", since), up * 100.0 / total) << since;
    }
}

// The window's whole days and its part-day before them meet at midnight: a result
// at that very second belongs to the day, and is counted once.
TEST_F(StatisticsTest, AResultAtMidnightOfTheFirstWholeDayCountsOnce) {
    const std::int64_t midnight = (kStart / 86400 + 1) * 86400;
    // Falls on the day before, so a window from midnight - 100 needs both that part-day and the
    // day after it. Counting the midnight result twice would give 3 of 4, or 75, in place of 66.7.
    ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Timeout, 5, midnight - 50)));
    ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 5, midnight)));
    ASSERT_TRUE(db->saveScanResult(result("host", "Ping", ProbeStatus::Available, 5, midnight + 3600)));
    // Three results from 100 s before midnight, two of them available.
    EXPECT_DOUBLE_EQ(db->hostUptime("host", midnight - 100), 2 * 100.0 / 3);
    // The start is inclusive: the timeout drops out and the result at midnight stays, 2 of 2.
    EXPECT_DOUBLE_EQ(db->hostUptime("host", midnight), 100.0);
    // One second later the midnight result is outside too, which leaves 1 of 1 from an hour into
    // the day.
    EXPECT_DOUBLE_EQ(db->hostUptime("host", midnight + 1), 100.0);
}

TEST_F(StatisticsTest, AllTimeUptimeHoldsCountsBeyondThirtyTwoBits) {
    // Years of many services: more probes than a 32-bit count holds.
    RawDatabase raw(path());
    // Only daily totals are inserted here, no history rows, so the all-time uptime has to come
    // from scan_daily. The totals add up to 2.5 of 4 thousand million, or 62.5 %, and both sums
    // exceed the signed 32-bit limit of 2,147,483,647.
    raw.exec("INSERT INTO scan_daily (hostname, svc_name, day, total, available) VALUES "
             "('host', 'Web', 1, 3000000000, 1500000000), ('host', 'Ping', 1, 1000000000, 1000000000);");
    EXPECT_DOUBLE_EQ(db->hostUptime("host", 0), 62.5);
}

TEST_F(StatisticsTest, RecentResultsAreTheNewestFirst) {
    RawDatabase raw(path());
    // One transaction for all the inserts spares a separate commit for each of the 1,000 rows.
    raw.exec("BEGIN;");
    for (int i = 0; i < 1000; ++i) raw.insertHistory(result("host", "Web", ProbeStatus::Available, i, kStart + i * 60));
    // Newer than every Web row, so it would come first if the service name were not part of the
    // filter.
    raw.insertHistory(result("host", "Other", ProbeStatus::Available, 1, kStart + 999999));
    raw.exec("COMMIT;");

    const auto recent = db->recentResults("host", "Web", 145);
    ASSERT_EQ(recent.size(), 145u);
    for (std::size_t i = 0; i < recent.size(); ++i) {
        // Row i was stored with latency i at minute i, so the newest is 999 and the last of the
        // 145 is 855.
        EXPECT_EQ(recent[i].scannedAt, kStart + (999 - static_cast<std::int64_t>(i)) * 60);
        EXPECT_EQ(recent[i].latencyMs, 999 - static_cast<std::int64_t>(i));
    }
    EXPECT_EQ(recent[0].hostname, "host");
    EXPECT_EQ(recent[0].serviceName, "Web");
    EXPECT_EQ(recent[0].protocol, Protocol::TCP);
    EXPECT_EQ(recent[0].port, 80);
    EXPECT_EQ(recent[0].status, ProbeStatus::Available);
    EXPECT_TRUE(recent[0].details.empty());
    // A limit above the number of rows returns them all.
    EXPECT_EQ(db->recentResults("host", "Web", 2000).size(), 1000u);
}

TEST_F(StatisticsTest, UnknownStoredProtocolIsRaisedToTheCaller) {
    RawDatabase raw(path());
    // Written directly because the manager takes a Protocol value, while the table accepts this
    // text.
    raw.exec("INSERT INTO scan_results (hostname, svc_name, protocol, scanned_at) VALUES ('host', 'Web', 'SCTP', 1);");
    EXPECT_THROW(db->recentResults("host", "Web", 10), std::invalid_argument);
    // The window starts at the row's own second and so includes it. The row names no status, and
    // the 100 shows that the column's default counts as available.
    EXPECT_EQ(db->hostUptime("host", 1), 100.0) << "the connection is usable afterwards";
}

}  // namespace

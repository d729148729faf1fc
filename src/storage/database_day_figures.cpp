/*
 * Answers questions about one service or host from the per-day totals in `scan_daily`, and lists
 * single results from `scan_results`. The queries run here hold `readMutex_`, get their statement
 * from `readStatement` and bind values in the order of the question marks; `serviceStatsFromDay`
 * leaves that work to `queryStats`. Without a statement the answer is an empty list or -1, logged
 * only if there is a reader connection.
 */
#include <sqlite3.h>

#include "logging/logger.h"
#include "storage/database_manager.h"
#include "storage/sqlite_statement.h"

namespace {

// The all-time statistics restricted to whole days, in the same ten columns.
constexpr const char* kStatsFromDay =
    "SELECT "
    "  SUM(total), SUM(available), SUM(timeouts), SUM(refused), SUM(errors), "
    "  MIN(lat_min), "
    "  CASE WHEN SUM(lat_count) > 0 THEN SUM(lat_sum) / SUM(lat_count) END, "
    "  MAX(lat_max), "
    "  NULLIF(MAX(last_available_at), 0), "
    "  NULLIF(MAX(last_scanned_at), 0) "
    "FROM scan_daily WHERE hostname = ? AND svc_name = ? AND day >= ?;";
constexpr const char* kDaySummaries =
    "SELECT day, total, available, lat_min, CASE WHEN lat_count > 0 THEN lat_sum / lat_count END, lat_max "
    "FROM scan_daily WHERE hostname = ? AND svc_name = ? AND day >= ? ORDER BY day;";
constexpr const char* kUptimeFromDay =
    "SELECT SUM(total), SUM(available) FROM scan_daily WHERE hostname = ? AND day >= ?;";
constexpr const char* kResultsSince =
    "SELECT hostname, svc_name, protocol, port, status, latency_ms, scanned_at FROM scan_results "
    "WHERE hostname = ? AND svc_name = ? AND scanned_at >= ? ORDER BY scanned_at LIMIT ?;";

}  // namespace

std::vector<DatabaseManager::DaySummary> DatabaseManager::daySummaries(const std::string& hostname,
                                                                       const std::string& serviceName,
                                                                       std::int64_t firstDay) {
    std::lock_guard lock(readMutex_);
    std::vector<DaySummary> days;
    SqliteStatement rows(readStatement(kDaySummaries));
    if (!rows) {
        if (reader_) log(LogLevel::Error, "Load daily figures prepare statement failed: %s", sqlite3_errmsg(reader_));
        return days;
    }
    rows.bind(1, hostname);
    rows.bind(2, serviceName);
    rows.bind(3, firstDay);
    while (rows.step() == SQLITE_ROW) {
        // A day without a measured latency has NULL here and becomes -1, which keeps it apart from
        // a true 0 ms.
        days.push_back({rows.int64(0), rows.int64(1), rows.int64(2), rows.optionalInt64(3).value_or(-1),
                        rows.optionalInt64(4).value_or(-1), rows.optionalInt64(5).value_or(-1)});
    }
    return days;
}

ServiceStats DatabaseManager::serviceStatsFromDay(const std::string& hostname, const std::string& serviceName,
                                                  std::int64_t firstDay) {
    // The average is weighted by measured probes: days with sums of 100 over 10 probes and 900
    // over 30 give 1000 / 40 = 25, not the 20 that averaging the daily averages would give.
    return queryStats(kStatsFromDay, hostname, serviceName, firstDay);
}

double DatabaseManager::hostUptimeFromDay(const std::string& hostname, std::int64_t firstDay) {
    std::lock_guard lock(readMutex_);
    SqliteStatement query(readStatement(kUptimeFromDay));
    if (!query) {
        if (reader_) log(LogLevel::Error, "Load host uptime prepare statement failed: %s", sqlite3_errmsg(reader_));
        return -1;
    }
    query.bind(1, hostname);
    query.bind(2, firstDay);
    if (query.step() != SQLITE_ROW) return -1;
    const std::int64_t total = query.int64(0);
    // A sum without grouping returns a row even when no day matches, so the total decides whether
    // there is data, and it guards the division.
    if (total <= 0) return -1;
    // Sums over all the host's services, so often-probed ones weigh more: 45 available of 60 gives
    // 75.0.
    return static_cast<double>(query.int64(1)) * 100.0 / static_cast<double>(total);
}

std::vector<ScanResult> DatabaseManager::resultsSince(const std::string& hostname, const std::string& serviceName,
                                                      std::int64_t since, int limit) {
    std::lock_guard lock(readMutex_);
    std::vector<ScanResult> results;
    SqliteStatement rows(readStatement(kResultsSince));
    if (!rows) {
        if (reader_)
            log(LogLevel::Error, "Load recent scan results prepare statement failed: %s", sqlite3_errmsg(reader_));
        return results;
    }
    rows.bind(1, hostname);
    rows.bind(2, serviceName);
    rows.bind(3, since);
    // Rows come oldest first, so when more than `limit` match, those nearest to `since` are kept.
    rows.bind(4, std::int64_t{limit});
    while (rows.step() == SQLITE_ROW) results.push_back(readResultRow(rows));
    return results;
}

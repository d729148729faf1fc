/*
 * Answers questions about uptime, recent results and service statistics from the read-only
 * connection. The public queries lock readMutex_, directly or through queryStats, and the helpers
 * readStatement and readCurrentStatus rely on that lock being held. A start time of 0 or less
 * means all time and is answered from the daily roll-up, while a window needs the history for at
 * least its partial first day. A closed reader or a failed prepare gives an empty or "no data"
 * answer instead of an error code.
 */
#include <sqlite3.h>

#include "logging/logger.h"
#include "storage/database_manager.h"
#include "storage/scan_days.h"
#include "storage/sqlite_statement.h"

namespace {

constexpr const char* kUptimeAllTime = "SELECT SUM(total), SUM(available) FROM scan_daily WHERE hostname = ?;";
// Whole days from the roll-up, and only the part of the first day that lies inside
// the window from the history: the same counts as the history alone gives, without
// reading a row per probe. ?2 is the window's start, ?3 the first whole day in it.
constexpr const char* kUptimeWindow =
    "SELECT SUM(total), SUM(available) FROM ("
    "  SELECT SUM(total) AS total, SUM(available) AS available FROM scan_daily "
    "  WHERE hostname = ?1 AND day >= ?3 "
    "  UNION ALL "
    "  SELECT COUNT(*), SUM(CASE WHEN status = 0 THEN 1 ELSE 0 END) FROM scan_results "
    "  WHERE hostname = ?1 AND scanned_at >= ?2 AND scanned_at < ?3 * 86400);";

// The column order is what readResultRow expects. The details are not selected, so they stay empty
// in the results.
constexpr const char* kRecentResults =
    "SELECT hostname, svc_name, protocol, port, status, latency_ms, scanned_at FROM scan_results "
    "WHERE hostname = ? AND svc_name = ? ORDER BY scanned_at DESC LIMIT ?;";

// Both forms count only available probes with a latency, as the roll-up collects
// them, and give an integer average, so all-time and window figures agree.
constexpr const char* kStatsAllTime =
    "SELECT "
    "  SUM(total), SUM(available), SUM(timeouts), SUM(refused), SUM(errors), "
    "  MIN(lat_min), "
    "  CASE WHEN SUM(lat_count) > 0 THEN SUM(lat_sum) / SUM(lat_count) END, "
    "  MAX(lat_max), "
    "  NULLIF(MAX(last_available_at), 0), "
    "  NULLIF(MAX(last_scanned_at), 0) "
    "FROM scan_daily WHERE hostname = ? AND svc_name = ?;";
// Yields the same ten columns in the same order as the all-time form, because readStatsRow reads
// both by position. The cast cuts off the fraction just as integer division does: 20 ms and 25 ms
// average 22.5 and give 22, and 45 / 2 in the roll-up form also gives 22.
constexpr const char* kStatsWindow =
    "SELECT "
    "  COUNT(*), "
    "  SUM(CASE WHEN status = 0 THEN 1 ELSE 0 END), "
    "  SUM(CASE WHEN status = 1 THEN 1 ELSE 0 END), "
    "  SUM(CASE WHEN status = 2 THEN 1 ELSE 0 END), "
    "  SUM(CASE WHEN status = 3 THEN 1 ELSE 0 END), "
    "  MIN(CASE WHEN status = 0 AND latency_ms >= 0 THEN latency_ms ELSE NULL END), "
    "  CAST(AVG(CASE WHEN status = 0 AND latency_ms >= 0 THEN latency_ms ELSE NULL END) AS INTEGER), "
    "  MAX(CASE WHEN status = 0 AND latency_ms >= 0 THEN latency_ms ELSE NULL END), "
    "  MAX(CASE WHEN status = 0 THEN scanned_at ELSE NULL END), "
    "  MAX(scanned_at) "
    "FROM scan_results WHERE hostname = ? AND svc_name = ? AND scanned_at >= ?;";
constexpr const char* kCurrentStatus =
    "SELECT status, cert_expires_at FROM latest_scan_results WHERE hostname = ? AND svc_name = ?;";
constexpr const char* kLatestCertificate =
    "SELECT cert_expires_at FROM latest_scan_results WHERE hostname = ? AND svc_name = ?;";

}  // namespace

// Returns a percentage from 0 to 100, or -1 when there is no figure to give, so callers must check
// for the negative value before showing it.
double DatabaseManager::hostUptime(const std::string& hostname, std::int64_t since) {
    std::lock_guard lock(readMutex_);
    if (!reader_) return -1;
    const bool allTime = since <= 0;
    SqliteStatement query(readStatement(allTime ? kUptimeAllTime : kUptimeWindow));
    if (!query) {
        log(LogLevel::Error, "Load host uptime prepare statement failed: %s", sqlite3_errmsg(reader_));
        return -1;
    }
    query.bind(1, hostname);
    if (!allTime) {
        query.bind(2, since);
        // With since at 100000, which lies inside day 1, the first whole day is 2. The history
        // then supplies 100000 up to 172799 and the roll-up supplies day 2 onwards, so no probe is
        // counted twice.
        query.bind(3, firstWholeDay(since));
    }
    if (query.step() != SQLITE_ROW) return -1;
    // 64-bit: a host with many services passes 2^31 probes within a few years.
    const std::int64_t total = query.int64(0);
    const std::int64_t available = query.int64(1);
    // An aggregate without GROUP BY gives a row even when nothing matches, so a host without
    // probes is caught here, before the division by zero.
    if (total <= 0) return -1;
    // 1439 available out of 1440 gives about 99.93.
    return static_cast<double>(available) * 100.0 / static_cast<double>(total);
}

// Newest first. A service without history and a failed prepare both give an empty list; the latter
// is also logged.
std::vector<ScanResult> DatabaseManager::recentResults(const std::string& hostname, const std::string& serviceName,
                                                       int limit) {
    std::lock_guard lock(readMutex_);
    std::vector<ScanResult> results;
    if (!reader_) return results;
    SqliteStatement rows(readStatement(kRecentResults));
    if (!rows) {
        log(LogLevel::Error, "Load recent scan results prepare statement failed: %s", sqlite3_errmsg(reader_));
        return results;
    }
    rows.bind(1, hostname);
    rows.bind(2, serviceName);
    rows.bind(3, std::int64_t{limit});
    while (rows.step() == SQLITE_ROW) results.push_back(readResultRow(rows));
    return results;
}

ScanResult DatabaseManager::readResultRow(const SqliteStatement& rows) {
    ScanResult result;
    result.hostname = rows.text(0);
    result.serviceName = rows.text(1);
    result.protocol = parseProtocol(rows.text(2));
    result.port = static_cast<std::uint16_t>(rows.int64(3));
    // The enum's numeric values are stored in the file and the SQL compares against them (0
    // available, 1 timeout, 2 refused, 3 error), so the enumerators must not be renumbered.
    result.status = static_cast<ProbeStatus>(rows.int32(4));
    result.latencyMs = rows.int64(5);
    result.scannedAt = rows.int64(6);
    return result;
}

ServiceStats DatabaseManager::serviceStats(const std::string& hostname, const std::string& serviceName,
                                           std::int64_t since) {
    const bool allTime = since <= 0;
    return queryStats(allTime ? kStatsAllTime : kStatsWindow, hostname, serviceName,
                      allTime ? std::nullopt : std::optional<std::int64_t>(since));
}

// The bound must be given exactly when the SQL has a third placeholder. The lock covers both
// queries, since readCurrentStatus takes none of its own.
ServiceStats DatabaseManager::queryStats(const char* sql, const std::string& hostname,
                                         const std::string& serviceName, std::optional<std::int64_t> bound) {
    std::lock_guard lock(readMutex_);
    ServiceStats stats;
    stats.serviceName = serviceName;
    if (!reader_) return stats;
    {
        SqliteStatement query(readStatement(sql));
        if (!query) {
            log(LogLevel::Error, "Load service stats prepare statement failed: %s", sqlite3_errmsg(reader_));
            return stats;
        }
        query.bind(1, hostname);
        query.bind(2, serviceName);
        if (bound) query.bind(3, *bound);
        if (query.step() == SQLITE_ROW) readStatsRow(query, stats);
    }
    readCurrentStatus(hostname, stats);
    return stats;
}

void DatabaseManager::readStatsRow(const SqliteStatement& query, ServiceStats& stats) {
    stats.total = query.int32(0);
    stats.available = query.int32(1);
    stats.timeouts = query.int32(2);
    stats.refused = query.int32(3);
    stats.errors = query.int32(4);
    // The latency figures are NULL when no available probe had a latency. They become -1 because 0
    // ms is a valid measurement; for the times below, 0 serves as the mark for "never".
    stats.fastestMs = query.optionalInt64(5).value_or(-1);
    stats.averageMs = query.optionalInt64(6).value_or(-1);
    stats.slowestMs = query.optionalInt64(7).value_or(-1);
    stats.lastAvailableAt = query.optionalInt64(8).value_or(0);
    stats.lastScannedAt = query.optionalInt64(9).value_or(0);
    stats.hasData = stats.total > 0;
}

void DatabaseManager::readCurrentStatus(const std::string& hostname, ServiceStats& stats) {
    // A service with no probe in the window keeps its default status, even if an older latest
    // result exists.
    if (!stats.hasData) return;
    SqliteStatement current(readStatement(kCurrentStatus));
    if (!current) return;
    current.bind(1, hostname);
    current.bind(2, stats.serviceName);
    if (current.step() != SQLITE_ROW) return;
    stats.currentStatus = static_cast<ProbeStatus>(current.int32(0));
    // A stored -1, a certificate without a usable end, is passed on as it is; only NULL leaves the
    // field unset.
    if (!current.isNull(1)) stats.certificateExpiresAt = current.int64(1);
}

// No value means no stored result, no certificate seen or a failed query. A result of -1 is
// different: a certificate was seen, but without a usable end.
std::optional<std::int64_t> DatabaseManager::latestCertificateEnd(const std::string& hostname,
                                                                  const std::string& serviceName) {
    std::lock_guard lock(readMutex_);
    if (!reader_) return std::nullopt;
    SqliteStatement query(readStatement(kLatestCertificate));
    if (!query) {
        log(LogLevel::Error, "Load certificate end prepare statement failed: %s", sqlite3_errmsg(reader_));
        return std::nullopt;
    }
    query.bind(1, hostname);
    query.bind(2, serviceName);
    if (query.step() != SQLITE_ROW || query.isNull(0)) return std::nullopt;
    return query.int64(0);
}

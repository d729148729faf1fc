/*
 * Stores outages in one transaction on the main connection and reads them back, together with each
 * service's latest result, through the separate reading connection. Writing holds mutex_ and
 * reading holds readMutex_, so a reader sees outages only once their transaction has been
 * committed. The row helpers turn damaged stored values into usable ones, so that one bad row does
 * not stop a whole list from loading. An outage without an end is NULL in the table and 0 in the
 * record.
 */
#include <sqlite3.h>

#include <stdexcept>

#include "logging/logger.h"
#include "storage/database_manager.h"
#include "storage/sqlite_statement.h"

namespace {

constexpr const char* kLatestResults =
    "SELECT hostname, svc_name, protocol, port, status, latency_ms, scanned_at, details, reason "
    "FROM latest_scan_results ORDER BY hostname, svc_name;";
constexpr const char* kLatestResultsOfHost =
    "SELECT hostname, svc_name, protocol, port, status, latency_ms, scanned_at, details, reason "
    "FROM latest_scan_results WHERE hostname = ? ORDER BY svc_name;";

constexpr const char* kInsertOutage =
    "INSERT INTO outages (hostname, svc_name, protocol, port, started_at, ended_at, failed_checks, status, reason) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);";
// Only the end and the count of failed checks change after the insert; a new status or reason in a
// record that already has an id is not written.
constexpr const char* kUpdateOutage = "UPDATE outages SET ended_at = ?, failed_checks = ? WHERE id = ?;";

// outageFromRow reads these columns by position, so their order and its indexes must change
// together. As a macro the list joins the neighbouring literals into one constant text.
#define SW_OUTAGE_COLUMNS "id, hostname, svc_name, protocol, port, started_at, ended_at, failed_checks, status, reason"
constexpr const char* kOpenOutages =
    "SELECT " SW_OUTAGE_COLUMNS " FROM outages WHERE ended_at IS NULL ORDER BY started_at, id;";
// This text has no LIMIT, unlike the newest-first one; outageHistory shortens the list itself.
constexpr const char* kHistoryOldestFirst =
    "SELECT " SW_OUTAGE_COLUMNS " FROM outages WHERE ended_at IS NULL OR ended_at >= ? ORDER BY started_at, id;";
// The id settles the order of outages that started at the same time, so the cut made by LIMIT is
// stable.
constexpr const char* kHistoryNewestFirst =
    "SELECT " SW_OUTAGE_COLUMNS " FROM outages WHERE ended_at IS NULL OR ended_at >= ? "
    "ORDER BY started_at DESC, id DESC LIMIT ?;";
constexpr const char* kServiceOutages =
    "SELECT " SW_OUTAGE_COLUMNS " FROM outages WHERE hostname = ? AND svc_name = ? "
    "ORDER BY started_at DESC, id DESC LIMIT ?;";
#undef SW_OUTAGE_COLUMNS

// ICMP, or the stored protocol; a damaged protocol text leaves ICMP rather than
// losing the row.
Protocol protocolOrIcmp(const std::string& text) {
    try {
        return parseProtocol(text);
    } catch (const std::invalid_argument&) {
        return Protocol::ICMP;
    }
}

// Guards the cast: 3 is converted as it stands, while 4 or -1 becomes Error.
ProbeStatus statusFrom(std::int64_t value) {
    return value >= 0 && value <= 3 ? static_cast<ProbeStatus>(value) : ProbeStatus::Error;
}

OutageRecord outageFromRow(const SqliteStatement& row) {
    OutageRecord record;
    record.id = row.int64(0);
    record.hostname = row.text(1);
    record.serviceName = row.text(2);
    record.protocol = protocolOrIcmp(row.text(3));
    record.port = static_cast<std::uint16_t>(row.int64(4));
    record.startedAt = row.int64(5);
    record.endedAt = row.optionalInt64(6).value_or(0);
    record.failedChecks = row.int64(7);
    record.status = statusFrom(row.int64(8));
    record.reason = row.text(9);
    return record;
}

// The caller holds the lock of `connection`, whose message is read here after a failure. An error
// part way is logged and the rows read before it are still returned, so a short list does not
// prove that there are no more.
std::vector<OutageRecord> readOutages(SqliteStatement& query, const char* what, sqlite3* connection) {
    std::vector<OutageRecord> records;
    int code = SQLITE_ROW;
    while ((code = query.step()) == SQLITE_ROW) records.push_back(outageFromRow(query));
    if (code != SQLITE_DONE) log(LogLevel::Error, "Load %s failed: %s", what, sqlite3_errmsg(connection));
    return records;
}

// SQLite takes a negative LIMIT as no limit, whereas LIMIT 0 would return no rows: 0 becomes -1
// and 20 stays 20.
std::int64_t limitOrAll(std::size_t limit) { return limit == 0 ? -1 : static_cast<std::int64_t>(limit); }

}  // namespace

std::vector<ScanResult> DatabaseManager::latestResults(const std::string& hostname) {
    std::lock_guard lock(readMutex_);
    std::vector<ScanResult> results;
    SqliteStatement query(readStatement(hostname.empty() ? kLatestResults : kLatestResultsOfHost));
    if (!query) {
        // A closed reading connection gives an empty list without a log line; only a statement
        // that an open one cannot prepare is reported.
        if (reader_) log(LogLevel::Error, "Load latest results prepare statement failed: %s", sqlite3_errmsg(reader_));
        return results;
    }
    // Only the one-host query has a parameter.
    if (!hostname.empty()) query.bind(1, hostname);
    int code = SQLITE_ROW;
    while ((code = query.step()) == SQLITE_ROW) {
        ScanResult result;
        result.hostname = query.text(0);
        result.serviceName = query.text(1);
        result.protocol = protocolOrIcmp(query.text(2));
        result.port = static_cast<std::uint16_t>(query.int64(3));
        result.status = statusFrom(query.int64(4));
        result.latencyMs = query.int64(5);
        result.scannedAt = query.int64(6);
        result.details = query.text(7);
        result.reason = query.text(8);
        results.push_back(std::move(result));
    }
    if (code != SQLITE_DONE) log(LogLevel::Error, "Load latest results failed: %s", sqlite3_errmsg(reader_));
    return results;
}

bool DatabaseManager::saveOutages(std::vector<OutageRecord>& records) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    if (records.empty()) return true;
    std::string error;
    // IMMEDIATE takes the write lock at the start, so another writer is met here, before any row
    // is written and with nothing to roll back.
    if (!runCached("BEGIN IMMEDIATE;", &error)) {
        log(LogLevel::Error, "Save outages could not begin transaction: %s", error.c_str());
        return false;
    }
    // New row ids wait here until the commit. Given to the records earlier, they would survive a
    // rollback, and the next save would update rows that do not exist instead of inserting them.
    std::vector<std::int64_t> newIds(records.size(), 0);
    const char* failed = nullptr;
    for (std::size_t i = 0; i < records.size() && !failed; ++i) {
        const OutageRecord& record = records[i];
        SqliteStatement statement(cachedStatement(record.id == 0 ? kInsertOutage : kUpdateOutage));
        if (!statement) {
            failed = "prepare";
            break;
        }
        if (record.id == 0) {
            statement.bind(1, record.hostname);
            statement.bind(2, record.serviceName);
            statement.bind(3, std::string(protocolName(record.protocol)));
            statement.bind(4, std::int64_t{record.port});
            statement.bind(5, record.startedAt);
            if (record.ongoing()) statement.bindNull(6);
            else statement.bind(6, record.endedAt);
            statement.bind(7, record.failedChecks);
            statement.bind(8, std::int64_t{static_cast<int>(record.status)});
            statement.bind(9, record.reason);
        } else {
            if (record.ongoing()) statement.bindNull(1);
            else statement.bind(1, record.endedAt);
            statement.bind(2, record.failedChecks);
            statement.bind(3, record.id);
        }
        // The row id is read before the next insert replaces it. Records with ids 0, 7 and 0 might
        // leave 41, 0 and 42 in newIds, where 0 means an update.
        if (!statement.run()) failed = record.id == 0 ? "insert" : "update";
        else if (record.id == 0) newIds[i] = sqlite3_last_insert_rowid(db_);
    }
    // Taken before the ROLLBACK below, which would replace the connection's message.
    if (failed) error = sqlite3_errmsg(db_);
    if (!failed && !runCached("COMMIT;", &error)) failed = "commit";
    if (failed) {
        log(LogLevel::Error, "Save outages (%s) failed: %s", failed, error.c_str());
        // Needed after a failed COMMIT too, which can leave the transaction open. The result is
        // ignored because some errors have already ended it.
        runCached("ROLLBACK;");
        return false;
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        if (newIds[i] != 0) records[i].id = newIds[i];
    return true;
}

std::vector<OutageRecord> DatabaseManager::openOutages() {
    std::lock_guard lock(readMutex_);
    SqliteStatement query(readStatement(kOpenOutages));
    if (!query) return {};
    return readOutages(query, "open outages", reader_);
}

std::vector<OutageRecord> DatabaseManager::outageHistory(std::int64_t since, bool newestFirst, std::size_t limit) {
    std::lock_guard lock(readMutex_);
    SqliteStatement query(readStatement(newestFirst ? kHistoryNewestFirst : kHistoryOldestFirst));
    if (!query) return {};
    // Zero and negative times both become 0, which lets through every outage that ended at 0 or
    // later besides the open ones.
    query.bind(1, since > 0 ? since : std::int64_t{0});
    if (newestFirst) query.bind(2, limitOrAll(limit));
    std::vector<OutageRecord> records = readOutages(query, "outage history", reader_);
    // The oldest-first query has read every matching row by now; with five rows and a limit of 2
    // the two earliest remain.
    if (!newestFirst && limit != 0 && records.size() > limit) records.resize(limit);
    return records;
}

std::vector<OutageRecord> DatabaseManager::serviceOutages(const std::string& hostname, const std::string& serviceName,
                                                          std::size_t limit) {
    std::lock_guard lock(readMutex_);
    SqliteStatement query(readStatement(kServiceOutages));
    if (!query) return {};
    query.bind(1, hostname);
    query.bind(2, serviceName);
    query.bind(3, limitOrAll(limit));
    return readOutages(query, "service outages", reader_);
}

/*
 * Records probe results in three tables at once: the full history, the latest state per service
 * and a daily roll-up. The public save methods take the lock, hand a span to writeScanResults,
 * which writes it in one transaction, and then decide whether to retry, report or split the batch.
 * A failed transaction is rolled back before it is tried again, so no result is counted twice in
 * the roll-up. Saving a batch can call the single save while the lock is held, so mutex_ has to be
 * re-entrant.
 */
#include <sqlite3.h>

#include "logging/logger.h"
#include "storage/database_manager.h"
#include "storage/scan_days.h"
#include "storage/sqlite_statement.h"

namespace {

constexpr const char* kInsertHistory =
    "INSERT INTO scan_results (hostname, svc_name, protocol, port, status, latency_ms, scanned_at, details) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?);";

// A late result of an earlier pass does not overwrite a newer state; one of the
// same time does.
constexpr const char* kUpsertLatest =
    "INSERT INTO latest_scan_results "
    "  (hostname, svc_name, protocol, port, status, latency_ms, scanned_at, details, reason, cert_expires_at) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT(hostname, svc_name) DO UPDATE SET "
    "  protocol = excluded.protocol, port = excluded.port, status = excluded.status, "
    "  latency_ms = excluded.latency_ms, scanned_at = excluded.scanned_at, details = excluded.details, "
    "  reason = excluded.reason, "
    // A probe that got no certificate (the server down) keeps the last one known.
    "  cert_expires_at = COALESCE(excluded.cert_expires_at, latest_scan_results.cert_expires_at) "
    "WHERE excluded.scanned_at >= latest_scan_results.scanned_at;";

// The first result of a day inserts the row and later ones add to it. Available probes of 20 ms
// and 35 ms followed by a timeout give total 3, available 2, timeouts 1, lat_min 20, lat_max 35,
// lat_sum 55 and lat_count 2. The CASE branches are needed because SQLite's two-argument MIN and
// MAX return NULL as soon as one argument is NULL, which would wipe out the known figure.
constexpr const char* kUpsertDaily =
    "INSERT INTO scan_daily "
    "  (hostname, svc_name, day, total, available, timeouts, refused, errors, "
    "   lat_min, lat_max, lat_sum, lat_count, last_available_at, last_scanned_at) "
    "VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT(hostname, svc_name, day) DO UPDATE SET "
    "  total = total + 1, "
    "  available = available + excluded.available, "
    "  timeouts = timeouts + excluded.timeouts, "
    "  refused = refused + excluded.refused, "
    "  errors = errors + excluded.errors, "
    "  lat_min = CASE WHEN excluded.lat_min IS NULL THEN lat_min "
    "                 WHEN lat_min IS NULL THEN excluded.lat_min "
    "                 ELSE MIN(lat_min, excluded.lat_min) END, "
    "  lat_max = CASE WHEN excluded.lat_max IS NULL THEN lat_max "
    "                 WHEN lat_max IS NULL THEN excluded.lat_max "
    "                 ELSE MAX(lat_max, excluded.lat_max) END, "
    "  lat_sum = lat_sum + excluded.lat_sum, "
    "  lat_count = lat_count + excluded.lat_count, "
    "  last_available_at = MAX(last_available_at, excluded.last_available_at), "
    "  last_scanned_at = MAX(last_scanned_at, excluded.last_scanned_at);";

// Positions 1 to 8 are shared by the history insert and the latest upsert, so the two statements
// must keep the same order for their first eight columns.
void bindResult(SqliteStatement& statement, const ScanResult& result) {
    statement.bind(1, result.hostname);
    statement.bind(2, result.serviceName);
    statement.bind(3, std::string(protocolName(result.protocol)));
    statement.bind(4, std::int64_t{result.port});
    statement.bind(5, std::int64_t{static_cast<int>(result.status)});
    statement.bind(6, result.latencyMs);
    statement.bind(7, result.scannedAt);
    statement.bind(8, result.details);
}

void bindLatest(SqliteStatement& statement, const ScanResult& result) {
    bindResult(statement, result);
    statement.bind(9, result.reason);
    if (result.certificateExpiresAt) statement.bind(10, *result.certificateExpiresAt);
}

std::int64_t flag(bool value) { return value ? 1 : 0; }

void bindDaily(SqliteStatement& statement, const ScanResult& result) {
    const bool available = result.status == ProbeStatus::Available;
    // Only available probes with a latency count towards the latency figures.
    const bool measured = available && result.latencyMs >= 0;
    statement.bind(1, result.hostname);
    statement.bind(2, result.serviceName);
    statement.bind(3, scanDay(result.scannedAt));
    statement.bind(4, flag(available));
    statement.bind(5, flag(result.status == ProbeStatus::Timeout));
    statement.bind(6, flag(result.status == ProbeStatus::Refused));
    statement.bind(7, flag(result.status == ProbeStatus::Error));
    // NULL rather than 0 marks a missing latency, because a 0 would become the day's minimum. The
    // sum below takes 0 instead, as its column is NOT NULL and adding 0 changes nothing.
    if (measured) {
        statement.bind(8, result.latencyMs);
        statement.bind(9, result.latencyMs);
    } else {
        statement.bindNull(8);
        statement.bindNull(9);
    }
    statement.bind(10, measured ? result.latencyMs : 0);
    statement.bind(11, flag(measured));
    // A failed probe passes 0, so the MAX in the upsert keeps the time of the last success.
    statement.bind(12, available ? result.scannedAt : 0);
    statement.bind(13, result.scannedAt);
}

// Failures that say nothing about the results themselves: the same results can be
// stored once the disk has room or can be written again.
bool isDiskFailure(int code) {
    // Extended result codes carry the primary code in their low byte: SQLITE_IOERR_WRITE is 778,
    // and 778 & 0xFF is 10, which is SQLITE_IOERR.
    switch (code & 0xFF) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The handler is later called with mutex_ held, so it should be quick and must not wait for
// another thread that needs the database.
void DatabaseManager::setSaveFailureHandler(SaveFailureHandler handler) {
    std::lock_guard lock(mutex_);
    saveFailureHandler_ = std::move(handler);
}

bool DatabaseManager::saveScanResult(const ScanResult& result) {
    {
        std::lock_guard lock(mutex_);
        if (!db_) return false;
        const std::span<const ScanResult> one(&result, 1);
        std::optional<WriteFailure> failure = writeScanResults(one);
        // A full disk gets one second attempt, and only if the checkpoint reports success. The
        // first attempt has been rolled back by then, so the whole span is written again.
        if (failure && failure->code == SQLITE_FULL && checkpointAfterFullDisk()) failure = writeScanResults(one);
        if (failure) {
            if (!failure->label)
                log(LogLevel::Error, "Save scan result could not begin transaction: %s", failure->message.c_str());
            else
                log(LogLevel::Error, "Save scan result (%s) failed: %s", failure->label, failure->message.c_str());
            if (saveFailureHandler_) saveFailureHandler_(failure->message);
            return false;
        }
    }
    checkpointAfterRecording();
    return true;
}

// Returns how many results were stored. Passing diskFailure makes a disk problem end the call with
// 0 and the message, so the caller can keep the batch and offer it again; with a null pointer such
// a failure goes through the one-by-one path too.
std::size_t DatabaseManager::saveScanResults(const std::vector<ScanResult>& results, std::string* diskFailure) {
    std::size_t saved = 0;
    {
        std::lock_guard lock(mutex_);
        if (!db_ || results.empty()) return 0;
        std::optional<WriteFailure> failure = writeScanResults(results);
        if (failure && failure->code == SQLITE_FULL && checkpointAfterFullDisk()) failure = writeScanResults(results);
        if (!failure) {
            saved = results.size();
        } else if (diskFailure && isDiskFailure(failure->code)) {
            *diskFailure = failure->message;
            if (saveFailureHandler_) saveFailureHandler_(failure->message);
            return 0;
        } else {
            // One bad result must not cost the others their place in the history.
            log(LogLevel::Warn, "Save scan results (%s) failed: %s; saving the %zu results one by one",
                failure->label ? failure->label : "begin", failure->message.c_str(), results.size());
            // The batch was rolled back, so nothing is stored yet and each result now gets a
            // transaction of its own. If one of 50 is rejected, the other 49 are still saved and
            // counted.
            for (const ScanResult& result : results) saved += saveScanResult(result) ? 1 : 0;
        }
    }
    checkpointAfterRecording();
    return saved;
}

// The caller must hold mutex_ and have an open db_. Either all results reach all three tables or
// none does, and an empty return value means success.
std::optional<DatabaseManager::WriteFailure> DatabaseManager::writeScanResults(std::span<const ScanResult> results) {
    // IMMEDIATE takes the write lock up front, so the transaction cannot fail
    // half-way for want of it.
    std::string error;
    // A null label tells the callers that the transaction never began, so there is nothing to roll
    // back here.
    if (!runCached("BEGIN IMMEDIATE;", &error)) return WriteFailure{nullptr, sqlite3_errcode(db_), error};
    struct Write {
        const char* sql;
        const char* prepareLabel;
        const char* stepLabel;
        void (*bind)(SqliteStatement&, const ScanResult&);
    };
    // Each row pairs a statement with the function that knows its placeholders, and the labels
    // tell a failed prepare from a failed step. A further table per result needs only another row.
    static constexpr Write kWrites[] = {
        {kInsertHistory, "history insert prepare", "history insert", bindResult},
        {kUpsertLatest, "latest upsert prepare", "latest upsert", bindLatest},
        {kUpsertDaily, "rollup upsert prepare", "rollup upsert", bindDaily},
    };
    std::optional<WriteFailure> failure;
    for (const ScanResult& result : results) {
        for (const Write& write : kWrites) {
            SqliteStatement statement(cachedStatement(write.sql));
            if (statement) write.bind(statement, result);
            if (!statement || !statement.run()) {
                // The code and message are copied now, because SQLite keeps them only for the
                // latest call on the connection and the rollback below would replace them.
                failure = WriteFailure{statement ? write.stepLabel : write.prepareLabel, sqlite3_errcode(db_),
                                       sqlite3_errmsg(db_)};
                break;
            }
        }
        if (failure) break;
    }
    if (!failure && !runCached("COMMIT;", &error)) failure = WriteFailure{"commit", sqlite3_errcode(db_), error};
    // This also covers a failed COMMIT, which can leave the transaction open. SQLite may already
    // have rolled back by itself after some errors; the ROLLBACK then fails, and that result is
    // ignored.
    if (failure) runCached("ROLLBACK;");
    return failure;
}

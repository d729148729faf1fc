#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>

#include "logging/logger.h"
#include "storage/database_manager.h"
#include "storage/sqlite_statement.h"

namespace {

using Steady = std::chrono::steady_clock;

std::chrono::microseconds since(Steady::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - start);
}

// Every history row has its latest row, written in the same transaction.
constexpr const char* kHistoryHosts = "SELECT DISTINCT hostname FROM latest_scan_results ORDER BY hostname;";
constexpr const char* kNewestScan = "SELECT MAX(scanned_at) FROM latest_scan_results;";
// The host's time index finds the oldest rows without reading the others.
constexpr const char* kPruneBatch =
    "DELETE FROM scan_results WHERE id IN ("
    "  SELECT id FROM scan_results WHERE hostname = ?1 AND scanned_at < ?2 LIMIT ?3);";
constexpr const char* kAutoVacuum = "PRAGMA auto_vacuum;";
constexpr const char* kFreePages = "PRAGMA freelist_count;";

// Rows deleted and pages returned by one round of a step: little enough that a round
// takes a small part of a step's time even when every page it needs is on the disk.
constexpr int kPruneRound = 50;
constexpr int kVacuumRound = 16;

// One step of an upkeep job: `round` (which does at most the count it is given and
// says how much it did, nothing when it failed) again and again in one transaction,
// until a round does less than asked, `limit` is done or `budget` has passed.
template <typename Round>
DatabaseManager::UpkeepStep inRounds(sqlite3* db, int limit, int roundSize, std::chrono::microseconds budget,
                                     Round round) {
    const auto start = Steady::now();
    const auto failed = [&] {
        DatabaseManager::UpkeepStep step{false, 0, sqlite3_errmsg(db), {}};
        // Some failures end the transaction by themselves.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        step.held = since(start);
        return step;
    };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    std::int64_t done = 0;
    bool finished = false;
    while (done < limit && !finished) {
        const int wanted = static_cast<int>(std::min<std::int64_t>(roundSize, limit - done));
        const std::optional<std::int64_t> did = round(wanted);
        if (!did) return failed();
        done += *did;
        finished = *did < wanted;
        if (since(start) >= budget) break;
    }
    if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    return {true, done, {}, since(start), finished};
}

}  // namespace

std::vector<std::string> DatabaseManager::historyHostnames() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> hosts;
    SqliteStatement rows(cachedStatement(kHistoryHosts));
    if (!rows) return hosts;
    while (rows.step() == SQLITE_ROW) hosts.push_back(rows.text(0));
    return hosts;
}

std::optional<std::int64_t> DatabaseManager::newestScanTime() {
    std::lock_guard lock(mutex_);
    SqliteStatement query(cachedStatement(kNewestScan));
    if (!query || query.step() != SQLITE_ROW) return std::nullopt;
    return query.optionalInt64(0);
}

DatabaseManager::UpkeepStep DatabaseManager::pruneHistoryBatch(const std::string& hostname, std::int64_t cutoff,
                                                               int rows, std::chrono::microseconds budget) {
    std::lock_guard lock(mutex_);
    if (!db_) return {false, 0, "the database is closed"};
    return inRounds(db_, rows, kPruneRound, budget, [&](int wanted) -> std::optional<std::int64_t> {
        SqliteStatement statement(cachedStatement(kPruneBatch));
        if (!statement) return std::nullopt;
        statement.bind(1, hostname);
        statement.bind(2, cutoff);
        statement.bind(3, std::int64_t{wanted});
        if (!statement.run()) return std::nullopt;
        return sqlite3_changes64(db_);
    });
}

int DatabaseManager::autoVacuumMode() {
    std::lock_guard lock(mutex_);
    SqliteStatement query(cachedStatement(kAutoVacuum));
    if (!query || query.step() != SQLITE_ROW) return -1;
    return query.int32(0);
}

std::int64_t DatabaseManager::freePageCount() {
    std::lock_guard lock(mutex_);
    SqliteStatement query(cachedStatement(kFreePages));
    if (!query || query.step() != SQLITE_ROW) return 0;
    return query.int64(0);
}

DatabaseManager::UpkeepStep DatabaseManager::convertToIncrementalVacuum() {
    std::lock_guard lock(mutex_);
    if (!db_) return {false, 0, "the database is closed"};
    const auto run = [this](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    if (!run("PRAGMA auto_vacuum=INCREMENTAL;") || !run("VACUUM;")) return {false, 0, sqlite3_errmsg(db_)};
    // The rewrite went through the log, which now holds a second copy of the file:
    // copied back and cut to nothing, so that the disk gets the space back now and the
    // size shown is the file's. A read going on in the statistics' connection keeps the
    // log; it is then copied back and reused from its start.
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    framesInLog_ = 0;
    return {true, 0, {}};
}

DatabaseManager::UpkeepStep DatabaseManager::incrementalVacuumStep(int pages, std::chrono::microseconds budget) {
    std::lock_guard lock(mutex_);
    if (!db_) return {false, 0, "the database is closed"};
    return inRounds(db_, pages, kVacuumRound, budget, [&](int wanted) -> std::optional<std::int64_t> {
        const std::int64_t before = freePageCount();
        const std::string sql = "PRAGMA incremental_vacuum(" + std::to_string(wanted) + ");";
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return std::nullopt;
        return before - freePageCount();
    });
}

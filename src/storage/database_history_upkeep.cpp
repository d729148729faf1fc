#include <sqlite3.h>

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
                                                               int rows) {
    UpkeepStep step;
    {
        std::lock_guard lock(mutex_);
        const auto start = Steady::now();
        if (!db_) return {false, 0, "the database is closed"};
        SqliteStatement statement(cachedStatement(kPruneBatch));
        if (statement) {
            statement.bind(1, hostname);
            statement.bind(2, cutoff);
            statement.bind(3, std::int64_t{rows});
        }
        if (!statement || !statement.run()) return {false, 0, sqlite3_errmsg(db_), since(start)};
        step = {true, sqlite3_changes64(db_), {}, since(start)};
    }
    checkpointWhenDue();
    return step;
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
    // The rewrite went through the log; copy it back so the log can start over.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return {true, 0, {}};
}

DatabaseManager::UpkeepStep DatabaseManager::incrementalVacuumStep(int pages) {
    UpkeepStep step;
    {
        std::lock_guard lock(mutex_);
        const auto start = Steady::now();
        if (!db_) return {false, 0, "the database is closed"};
        const std::int64_t before = freePageCount();
        const std::string sql = "PRAGMA incremental_vacuum(" + std::to_string(pages) + ");";
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return {false, 0, sqlite3_errmsg(db_), since(start)};
        step = {true, before - freePageCount(), {}, since(start)};
    }
    checkpointWhenDue();
    return step;
}

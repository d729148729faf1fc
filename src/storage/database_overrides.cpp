/*
 * Stores and reloads the expected HTTP status that a target overrides per service name. Loading
 * fills the targets the caller passes in; saving replaces a target's stored rows with its current
 * map by deleting first and inserting after. Neither method takes a lock or opens a transaction,
 * so a save is all-or-nothing only inside a transaction of the caller.
 */
#include <sqlite3.h>

#include "logging/logger.h"
#include "storage/database_manager.h"
#include "storage/sqlite_statement.h"

// A target's expected HTTP status per service name lives in a table of its own,
// keyed by hostname and removed with the target.

namespace {

constexpr const char* kSelectOverrides = "SELECT svc_name, expected_status, hostname FROM target_http_overrides;";
constexpr const char* kDeleteOverrides = "DELETE FROM target_http_overrides WHERE hostname = ?;";
constexpr const char* kInsertOverride =
    "INSERT INTO target_http_overrides (hostname, svc_name, expected_status) VALUES (?, ?, ?);";

}  // namespace

// Adds to or overwrites entries in each target's map without clearing it first. A row whose
// hostname is not in the map is skipped, and the mapped pointers must not be null because they are
// followed unchecked.
void DatabaseManager::loadProbeOverrides(const std::unordered_map<std::string, Target*>& byHostname) {
    SqliteStatement rows(cachedStatement(kSelectOverrides));
    if (!rows) {
        log(LogLevel::Error, "Load probe overrides prepare statement failed: %s", sqlite3_errmsg(db_));
        return;
    }
    while (rows.step() == SQLITE_ROW)
        if (const auto owner = byHostname.find(rows.text(2)); owner != byHostname.end())
            owner->second->httpProbeOverrides[rows.text(0)] = rows.int32(1);
}

bool DatabaseManager::saveProbeOverrides(const Target& target) {
    {
        SqliteStatement remove(cachedStatement(kDeleteOverrides));
        if (!remove) {
            log(LogLevel::Error, "Save probe overrides prepare statement failed: %s", sqlite3_errmsg(db_));
            return false;
        }
        remove.bind(1, target.hostname);
        if (!remove.run()) {
            log(LogLevel::Error, "Save probe overrides delete failed: %s", sqlite3_errmsg(db_));
            return false;
        }
    }
    // An empty map inserts nothing, so the delete above has already cleared the target's overrides
    // and the save succeeds.
    for (const auto& [serviceName, status] : target.httpProbeOverrides) {
        SqliteStatement insert(cachedStatement(kInsertOverride));
        if (!insert) {
            log(LogLevel::Error, "Save probe overrides prepare statement failed: %s", sqlite3_errmsg(db_));
            return false;
        }
        insert.bind(1, target.hostname);
        insert.bind(2, serviceName);
        insert.bind(3, std::int64_t{status});
        if (!insert.run()) {
            log(LogLevel::Error, "Save probe overrides insert failed: %s", sqlite3_errmsg(db_));
            return false;
        }
    }
    return true;
}

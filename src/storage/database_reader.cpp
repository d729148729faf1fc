/*
 * Manages a second, read-only connection and its cache of prepared statements, both guarded by
 * readMutex_ rather than by the writer's lock.
 */
#include <sqlite3.h>

#include "logging/logger.h"
#include "storage/database_manager.h"

void DatabaseManager::openReader(const std::string& path) {
    std::lock_guard lock(readMutex_);
    // NOMUTEX turns off SQLite's own locking on this connection, so its users must hold
    // readMutex_.
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &reader_, flags, nullptr) != SQLITE_OK) {
        log(LogLevel::Error, "Failed to open database '%s' for reading: %s", path.c_str(),
            reader_ ? sqlite3_errmsg(reader_) : "out of memory");
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        sqlite3_close(reader_);
        reader_ = nullptr;
    }
}

void DatabaseManager::closeReader() {
    std::lock_guard lock(readMutex_);
    // Statements go first, since sqlite3_close refuses a connection that still has some.
    for (auto& [sql, statement] : readStatements_) sqlite3_finalize(statement);
    readStatements_.clear();
    sqlite3_close(reader_);
    reader_ = nullptr;
}

// The cache keeps ownership of the returned statement, so callers must not finalize it.
sqlite3_stmt* DatabaseManager::readStatement(const char* sql) {
    if (!reader_) return nullptr;
    if (const auto found = readStatements_.find(sql); found != readStatements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(reader_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    readStatements_.emplace(sql, statement);
    return statement;
}

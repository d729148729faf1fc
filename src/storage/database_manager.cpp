#include "storage/database_manager.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>

#include "logging/logger.h"
#include "storage/sqlite_statement.h"

namespace {

bool isPlainIdentifier(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// The file lists the user's hosts: create it readable by its owner only. SQLite
// gives its -wal and -shm files the same mode.
void createPrivateFile(const std::string& path) {
    if (path.empty() || path == ":memory:") return;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// A copy that ran while the database was read-only leaves its -wal and -shm with
// that mode; once the database can be written again they would still fail every
// save. No other copy can be using them (the single-instance lock), so they are
// made writable again, and a -shm that cannot be is removed: SQLite rebuilds it
// from the log. The -wal may hold committed rows and is never removed.
void repairSideFiles(const std::string& path) {
    if (path.empty() || path == ":memory:" || ::access(path.c_str(), W_OK) != 0) return;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = path + suffix;
        if (::access(side.c_str(), F_OK) != 0 || ::access(side.c_str(), W_OK) == 0) continue;
        if (::chmod(side.c_str(), 0600) == 0 && ::access(side.c_str(), W_OK) == 0) {
            log(LogLevel::Warn, "Made %s writable again", side.c_str());
            continue;
        }
        if (std::string_view(suffix) == "-shm" && ::unlink(side.c_str()) == 0) {
            log(LogLevel::Warn, "Removed %s, which could not be written", side.c_str());
            continue;
        }
        log(LogLevel::Error, "%s cannot be written: %s", side.c_str(), std::strerror(errno));
    }
}

}  // namespace

DatabaseManager::~DatabaseManager() { close(); }

bool DatabaseManager::open(const std::string& path) {
    std::lock_guard lock(mutex_);
    close();
    createPrivateFile(path);
    repairSideFiles(path);
    sqlite3* connection = nullptr;
    // Our own lock serialises every use of the connection, so SQLite's is not needed.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &connection, flags, nullptr) != SQLITE_OK) {
        log(LogLevel::Error, "Failed to open database '%s': %s", path.c_str(),
            connection ? sqlite3_errmsg(connection) : "out of memory");
        sqlite3_close(connection);
        return false;
    }
    // SQLite reads the file only at the first statement: a file that is not a database
    // would otherwise open and then fail every query, with an empty host list and no
    // word why. Reading the schema touches nothing in the file.
    if (sqlite3_exec(connection, "SELECT COUNT(*) FROM sqlite_schema;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log(LogLevel::Error, "Failed to open database '%s': %s", path.c_str(), sqlite3_errmsg(connection));
        sqlite3_close(connection);
        return false;
    }
    db_ = connection;
    // Rows are small and every result rewrites about six pages: small pages make each
    // commit's write-ahead log a quarter of the size. It only takes effect on a new file.
    exec("PRAGMA page_size=1024;");
    // Pages freed by pruning the history can then be given back to the disk.
    exec("PRAGMA auto_vacuum=INCREMENTAL;");
    exec("PRAGMA journal_mode=WAL;");
    // With WAL this stays consistent after a crash or power loss and takes the
    // disk flush off every recorded result.
    exec("PRAGMA synchronous=NORMAL;");
    exec("PRAGMA foreign_keys=ON;");
    // Checkpoints run only after a successful commit, so a log allowed to grow large
    // fails every commit on a nearly full disk and is never checkpointed. A log of
    // about a quarter of a megabyte is reused from its start after each checkpoint
    // and leaves the rest of a nearly full disk to the growing database; a long read
    // that made it grow is cut back to 1 MiB. The checkpoint flushes the disk, so it
    // runs on a connection of its own after the recording, not under the lock.
    openCheckpointer(path);
    openReader(path);
    exec("PRAGMA journal_size_limit=1048576;");
    log(LogLevel::Info, "Database opened: %s", path.c_str());
    if (sqlite3_db_readonly(db_, "main") == 1)
        log(LogLevel::Error, "Database %s is read-only: scan results cannot be saved until it can be written",
            path.c_str());
    return true;
}

void DatabaseManager::close() {
    std::lock_guard lock(mutex_);
    closeReader();
    closeCheckpointer();
    closeMainConnection();
}

void DatabaseManager::closeMainConnection() {
    if (!db_) return;
    finalizeStatements();
    sqlite3_close(db_);
    db_ = nullptr;
    log(LogLevel::Info, "Database closed");
}

namespace {

template <typename Mutex>
bool lockBefore(Mutex& mutex, std::chrono::steady_clock::time_point deadline) {
    while (!mutex.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

bool DatabaseManager::closeWithin(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    if (!lockBefore(mutex_, deadline)) return false;
    std::lock_guard lock(mutex_, std::adopt_lock);
    // The reading and checkpointing connections hold nothing unwritten: one that a
    // stuck thread still holds is left to the end of the process.
    if (lockBefore(readMutex_, deadline)) {
        readMutex_.unlock();
        closeReader();
    }
    if (lockBefore(checkpointMutex_, deadline)) {
        checkpointMutex_.unlock();
        closeCheckpointer();
    }
    closeMainConnection();
    return true;
}

bool DatabaseManager::isOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

std::string DatabaseManager::lastError() const {
    std::lock_guard lock(mutex_);
    if (!db_) return {};
    return sqlite3_errmsg(db_);
}

bool DatabaseManager::exec(const std::string& sql) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        log(LogLevel::Error, "SQL exec error: %s", message ? message : sqlite3_errmsg(db_));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool DatabaseManager::tableIsEmpty(const std::string& table) {
    std::lock_guard lock(mutex_);
    if (!db_ || !isPlainIdentifier(table)) return false;
    const std::string sql = "SELECT 1 FROM " + table + " LIMIT 1;";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    const bool empty = sqlite3_step(statement) != SQLITE_ROW;
    sqlite3_finalize(statement);
    return empty;
}

sqlite3_stmt* DatabaseManager::cachedStatement(const char* sql) {
    if (!db_) return nullptr;
    if (const auto found = statements_.find(sql); found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    statements_.emplace(sql, statement);
    return statement;
}

bool DatabaseManager::runCached(const char* sql, std::string* error) {
    SqliteStatement statement(cachedStatement(sql));
    if (statement && statement.run()) return true;
    if (error) *error = sqlite3_errmsg(db_);
    return false;
}

bool DatabaseManager::checkpointAfterFullDisk() {
    int logFrames = 0;
    int copiedFrames = 0;
    const int code = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
    if (code != SQLITE_OK) {
        log(LogLevel::Error, "Database checkpoint on a full disk failed: %s", sqlite3_errmsg(db_));
        return false;
    }
    static bool reported = false;
    if (!reported) {
        reported = true;
        log(LogLevel::Warn, "The disk holding the database is full; its write-ahead log was checkpointed to go on");
    }
    return true;
}

void DatabaseManager::finalizeStatements() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
}

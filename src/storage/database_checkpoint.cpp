#include <sqlite3.h>

#include "logging/logger.h"
#include "storage/database_manager.h"

namespace {

int noteFramesInLog(void* manager, sqlite3*, const char*, int frames) {
    *static_cast<std::atomic<int>*>(manager) = frames;
    return SQLITE_OK;
}

}  // namespace

void DatabaseManager::openCheckpointer(const std::string& path) {
    // Replaces SQLite's own checkpoint after a commit, which would run under the lock.
    sqlite3_wal_hook(db_, noteFramesInLog, &framesInLog_);
    std::lock_guard lock(checkpointMutex_);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    // The connection finds the file in WAL mode only once it has read from it.
    if (sqlite3_open_v2(path.c_str(), &checkpointer_, flags, nullptr) != SQLITE_OK ||
        sqlite3_exec(checkpointer_, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log(LogLevel::Warn, "Database checkpoints run on the main connection: %s",
            checkpointer_ ? sqlite3_errmsg(checkpointer_) : "out of memory");
        sqlite3_close(checkpointer_);
        checkpointer_ = nullptr;
        sqlite3_wal_hook(db_, nullptr, nullptr);
        exec("PRAGMA wal_autocheckpoint=256;");
    }
}

void DatabaseManager::closeCheckpointer() {
    std::lock_guard lock(checkpointMutex_);
    sqlite3_close(checkpointer_);
    checkpointer_ = nullptr;
    framesInLog_ = 0;
}

void DatabaseManager::checkpointWhenDue() {
    if (framesInLog_ < kCheckpointFrames) return;
    // One running on another thread copies these frames too; waiting for it would only
    // hold this thread up.
    std::unique_lock lock(checkpointMutex_, std::try_to_lock);
    if (!lock || !checkpointer_) return;
    copyLogBack();
}

DatabaseManager::LogCopy DatabaseManager::copyLogBack() {
    int logFrames = 0;
    int copiedFrames = 0;
    // Passive: it copies what no reader still needs and never waits for anyone.
    if (sqlite3_wal_checkpoint_v2(checkpointer_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames) !=
            SQLITE_OK ||
        copiedFrames != logFrames)
        return LogCopy::Partial;
    // A commit meanwhile left frames behind the copied ones; they are still due.
    int seen = logFrames;
    return framesInLog_.compare_exchange_strong(seen, 0) ? LogCopy::Whole : LogCopy::CommittedMeanwhile;
}

void DatabaseManager::checkpointAfterRecording() {
    if (!upkeepCopiesLog_) checkpointWhenDue();
}

void DatabaseManager::setUpkeepCopiesLog(bool upkeep) { upkeepCopiesLog_ = upkeep; }

bool DatabaseManager::checkpointUpkeepLog(int pages) {
    if (framesInLog_ < pages) return true;
    std::lock_guard lock(checkpointMutex_);
    return !checkpointer_ || copyLogBack() != LogCopy::CommittedMeanwhile;
}

bool DatabaseManager::logCopiedBack() const { return framesInLog_ < kCheckpointFrames; }

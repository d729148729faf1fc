#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/outage_record.h"
#include "model/scan_result.h"
#include "model/service.h"
#include "model/target.h"
#include "storage/service_stats.h"

struct sqlite3;
struct sqlite3_stmt;
class SqliteStatement;

// Hosts seeded into an empty host list so that a first start shows something.
inline constexpr std::array<const char*, 3> kDemoHostnames = {"www.wikipedia.org", "www.google.com",
                                                              "www.cloudflare.com"};
inline constexpr const char* kDemoTargetDescription = "Example host - remove it once you have added your own";

// The SQLite connection of the program. Every public operation holds the recursive
// lock for its whole duration, so operations of different threads never interleave on
// the connection; the statistics read through a read-only connection of their own
// under a lock of their own, so they never wait for results being recorded. When the connection is closed or a statement fails,
// operations return false, -1 or an empty value; a failed statement is logged.
// A stored service whose protocol text is none of the five is skipped by
// loadTargets and loadCatalogue with a warning; it raises std::invalid_argument out
// of recentResults.
class DatabaseManager {
public:
    DatabaseManager() = default;
    ~DatabaseManager();
    DatabaseManager(const DatabaseManager&) = delete;
    DatabaseManager& operator=(const DatabaseManager&) = delete;

    // Connection, schema and seeding.
    bool open(const std::string& path);
    void close();
    // Closes the connection unless another thread holds it for longer than `patience`;
    // false then, and the connection stays as it is. For a process that must end now.
    bool closeWithin(std::chrono::milliseconds patience);
    bool isOpen() const;
    std::string lastError() const;
    bool exec(const std::string& sql);
    bool createSchema();
    bool migrate();
    bool seedDefaultServices();
    bool seedDemoTargets();
    // True only for a table that exists and has no rows. `table` must be a plain
    // identifier; anything else answers false.
    bool tableIsEmpty(const std::string& table);

    // Targets and the service catalogue.
    std::vector<Target> loadTargets();
    std::vector<Service> loadCatalogue();
    bool saveTarget(const Target& target);
    bool removeTarget(const std::string& hostname);
    bool replaceTarget(const std::string& oldHostname, const Target& target);
    bool insertService(const Service& service);
    bool removeService(const Service& service);
    bool updateService(const std::string& oldName, const Service& service);
    bool clearCatalogue();
    bool clearTargets();
    // Replaces every target and the whole catalogue in one transaction, inserting in
    // list order (a repeated protocol and port is skipped, a repeated hostname
    // replaces the earlier target). When any step fails nothing changes; `error`
    // then holds the connection's message. The history is not touched.
    // `keepGoing`, when given, is asked with the number of targets stored so far every
    // kTargetsBetweenAsks targets and once more before the commit; false rolls back and
    // gives Cancelled, with nothing changed. It runs under the lock and must not use
    // this manager.
    enum class Replacement { Done, ClearFailed, StoreFailed, Cancelled };
    static constexpr std::size_t kTargetsBetweenAsks = 500;
    Replacement replaceTargetsAndCatalogue(const std::vector<Service>& catalogue, const std::vector<Target>& targets,
                                           std::string& error,
                                           const std::function<bool(std::size_t stored)>& keepGoing = {});

    // Called with the database's error text each time a result could not be
    // recorded, on the thread that tried; it must only hand the news on.
    using SaveFailureHandler = std::function<void(const std::string& reason)>;
    void setSaveFailureHandler(SaveFailureHandler handler);

    // Recording: history row, latest row and the day's roll-up in one transaction.
    bool saveScanResult(const ScanResult& result);
    // The same for many results in one transaction; when that fails, each result is
    // saved on its own. Returns how many were saved.
    // With `diskFailure`, a batch that fails for want of space or of a writable disk is
    // not tried result by result: nothing is logged, the reason is put there and 0 is
    // returned, so that the caller can keep the results and try again later.
    std::size_t saveScanResults(const std::vector<ScanResult>& results, std::string* diskFailure = nullptr);

    // Statistics. `since` is Unix seconds; 0 or less means all time.
    double hostUptime(const std::string& hostname, std::int64_t since);
    std::vector<ScanResult> recentResults(const std::string& hostname, const std::string& serviceName, int limit);
    ServiceStats serviceStats(const std::string& hostname, const std::string& serviceName, std::int64_t since);
    // The end of the last certificate an HTTPS service sent (ScanResult::certificateExpiresAt).
    std::optional<std::int64_t> latestCertificateEnd(const std::string& hostname, const std::string& serviceName);

    // Figures by whole days (UTC) from the daily roll-up, which pruning never touches:
    // every day from `firstDay` (days since the epoch) on.
    struct DaySummary {
        std::int64_t day = 0;
        std::int64_t total = 0;
        std::int64_t available = 0;
        std::int64_t fastestMs = -1;  // -1: no measured answer that day
        std::int64_t averageMs = -1;
        std::int64_t slowestMs = -1;
    };
    std::vector<DaySummary> daySummaries(const std::string& hostname, const std::string& serviceName,
                                         std::int64_t firstDay);
    ServiceStats serviceStatsFromDay(const std::string& hostname, const std::string& serviceName,
                                     std::int64_t firstDay);
    double hostUptimeFromDay(const std::string& hostname, std::int64_t firstDay);
    // The history of one service from `since` on, oldest first, at most `limit` rows.
    std::vector<ScanResult> resultsSince(const std::string& hostname, const std::string& serviceName,
                                         std::int64_t since, int limit);

    // Upkeep of the history, each call one short hold of the lock, so that a long
    // job done step by step never keeps recording waiting for long: a step works in
    // rounds inside one transaction and commits once `budget` has passed.
    struct UpkeepStep {
        bool ok = false;
        std::int64_t count = 0;  // rows deleted or pages returned
        std::string error;       // the connection's message when not ok
        std::chrono::microseconds held{0};  // how long the step kept others from the database
        bool finished = false;              // nothing was left to do
    };
    // Hosts with stored results and the newest stored result time (none without results).
    std::vector<std::string> historyHostnames();
    std::optional<std::int64_t> newestScanTime();
    // Deletes at most `rows` history rows of `hostname` older than `cutoff`.
    UpkeepStep pruneHistoryBatch(const std::string& hostname, std::int64_t cutoff, int rows,
                                 std::chrono::microseconds budget);
    // SQLite's auto_vacuum mode: 0 none, 1 full, 2 incremental; -1 when unknown.
    int autoVacuumMode();
    // Rewrites the file with incremental vacuum on; holds the lock throughout.
    UpkeepStep convertToIncrementalVacuum();
    // Returns at most `pages` free pages to the file system.
    UpkeepStep incrementalVacuumStep(int pages, std::chrono::microseconds budget);
    std::int64_t freePageCount();
    // Recording copies the log back once it holds this many pages, about a quarter
    // of a megabyte of 1 KiB pages.
    static constexpr int kCheckpointFrames = 256;
    // While an upkeep run goes on it writes most of the log and copies the log back
    // itself, without the lock, once the log holds `pages` pages; recording leaves that
    // copy and its disk flushes to it meanwhile. False when recording committed during
    // the copy: the log starts over only at a transaction that finds it copied back
    // whole, so the upkeep hands the copying back to recording for a moment, until
    // logCopiedBack says that recording's own copy after its next commit did it.
    void setUpkeepCopiesLog(bool upkeep);
    bool checkpointUpkeepLog(int pages);
    bool logCopiedBack() const;

    // The latest result of every service that has one (of one host when `hostname`
    // is given), with its reason.
    std::vector<ScanResult> latestResults(const std::string& hostname = {});

    // The outage table. `saveOutages` stores new records (id 0, which then receive
    // their row) and updates the end and the failed checks of stored ones, all in one
    // transaction; false when it failed, and then nothing changed.
    bool saveOutages(std::vector<OutageRecord>& records);
    std::vector<OutageRecord> openOutages();
    // Outages still open or ended at `since` or later (0 or less: all), oldest first, or
    // newest first and at most `limit` (0: no limit).
    std::vector<OutageRecord> outageHistory(std::int64_t since, bool newestFirst, std::size_t limit);
    // The newest outages of one service, newest first.
    std::vector<OutageRecord> serviceOutages(const std::string& hostname, const std::string& serviceName,
                                             std::size_t limit);

private:
    // A prepared statement for `sql`, kept for the life of the connection; null
    // when it cannot be prepared. `sql` is always one of our constant texts.
    sqlite3_stmt* cachedStatement(const char* sql);
    void finalizeStatements();
    // Closes the main connection; the caller holds its lock.
    void closeMainConnection();
    // Runs one cached statement without results, such as BEGIN or COMMIT; on
    // failure `error` (when given) receives the connection's message.
    bool runCached(const char* sql, std::string* error = nullptr);
    bool saveTargetRows(const Target& target);
    // Fills in the overrides of every target in the map, in one read.
    void loadProbeOverrides(const std::unordered_map<std::string, Target*>& byHostname);
    bool saveProbeOverrides(const Target& target);
    // Why one attempt to record results failed; the transaction is rolled back.
    struct WriteFailure {
        const char* label;  // null when the transaction could not begin
        int code;
        std::string message;
    };
    // The rows of every result in one transaction, rolled back when any write fails.
    std::optional<WriteFailure> writeScanResults(std::span<const ScanResult> results);
    // After a full-disk error: copies the write-ahead log into the database so that
    // the next transaction can reuse the log's space from its start.
    bool checkpointAfterFullDisk();
    void backfillDerivedTables();
    bool runNamed(const char* sql, const std::string& newName, const std::string& oldName, const Service& service,
                  std::string& error);

    // Copies the write-ahead log into the database once it holds kCheckpointFrames
    // pages, on the second connection and without the lock.
    void checkpointWhenDue();
    // What recording calls after a commit: nothing while an upkeep run copies the log.
    void checkpointAfterRecording();
    // One passive checkpoint on the second connection; the caller holds checkpointMutex_.
    enum class LogCopy { Whole, CommittedMeanwhile, Partial };
    LogCopy copyLogBack();
    void openCheckpointer(const std::string& path);
    void closeCheckpointer();
    // The statistics read through a connection of their own, which never waits for
    // the recording: in WAL mode a reader sees the last commit while the next is written.
    void openReader(const std::string& path);
    void closeReader();
    sqlite3_stmt* readStatement(const char* sql);
    // hostname, svc_name, protocol, port, status, latency_ms, scanned_at.
    static ScanResult readResultRow(const SqliteStatement& rows);
    // A statistics query of hostname, service name and an optional third bound value.
    ServiceStats queryStats(const char* sql, const std::string& hostname, const std::string& serviceName,
                            std::optional<std::int64_t> bound);
    // The ten columns of a statistics query; the current status from the latest row.
    static void readStatsRow(const SqliteStatement& query, ServiceStats& stats);
    void readCurrentStatus(const std::string& hostname, ServiceStats& stats);

    mutable std::recursive_mutex mutex_;
    sqlite3* db_ = nullptr;
    std::mutex checkpointMutex_;
    sqlite3* checkpointer_ = nullptr;          // the same file, used only for checkpoints
    std::atomic<int> framesInLog_{0};          // as the last commit left the log
    std::atomic<bool> upkeepCopiesLog_{false};
    std::mutex readMutex_;
    sqlite3* reader_ = nullptr;  // read-only, the same file; null while closed
    std::unordered_map<const char*, sqlite3_stmt*> readStatements_;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
    SaveFailureHandler saveFailureHandler_;
};

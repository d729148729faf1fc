#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/clock.h"
#include "config/app_config.h"
#include "retention/step_size.h"

class DatabaseManager;

// Keeps the history to the chosen number of days and gives the freed space back to
// the disk, on a thread of its own: soon after start, then every hour, and whenever
// asked to compact. Every step holds the database only briefly, so results keep
// being recorded meanwhile. A database that was made before incremental vacuum
// existed here is rewritten once with it.
class HistoryUpkeep {
public:
    struct Pace {
        std::chrono::milliseconds firstRun{std::chrono::minutes(5)};
        std::chrono::milliseconds period{std::chrono::hours(1)};
        // Rows deleted and pages returned by one step at most; each grows while steps
        // are quick and shrinks when one holds the database longer than the goal. A
        // step also ends, and commits, once it has worked for the goal's time.
        int batchRows = 500;
        int maxBatchRows = 2000;
        int vacuumPages = 64;
        int maxVacuumPages = 512;
        // Returning a free page at the end of the file means finding it in the free
        // list, a walk along the list: with a long list every page costs a long walk.
        // So pruning stops to give pages back once this many are free.
        std::int64_t freePagesWhilePruning = 4096;
        std::chrono::microseconds stepGoal{std::chrono::milliseconds(10)};
        // Between two steps, so that a waiting writer gets the database first.
        std::chrono::milliseconds breather{5};
    };
    struct Report {
        bool ok = true;
        std::int64_t rowsDeleted = 0;
        std::int64_t pagesReturned = 0;
        bool converted = false;
        int pruneSteps = 0;
        int vacuumSteps = 0;
        // The longest hold of the database by one step of each kind.
        std::chrono::microseconds longestPruneStep{0};
        std::chrono::microseconds longestVacuumStep{0};
    };

    HistoryUpkeep(std::shared_ptr<DatabaseManager> database, std::string path, const Clock& clock, Pace pace);
    ~HistoryUpkeep();
    HistoryUpkeep(const HistoryUpkeep&) = delete;
    HistoryUpkeep& operator=(const HistoryUpkeep&) = delete;

    // 0 keeps everything; other values are limited to 1..3650.
    void setHistoryDays(int days);
    int historyDays() const { return historyDays_; }

    void start();
    // Ends a run in progress after its current step and joins the thread.
    void stop();
    // A run as soon as the thread is free.
    void compactNow();
    bool busy() const { return busy_; }
    // Runs finished since construction, on any thread.
    unsigned finishedRuns() const { return finishedRuns_; }

    const std::string& path() const { return path_; }
    std::int64_t databaseBytes() const;

    // One run on the calling thread: pruning, then the one-time conversion or the
    // return of free pages. Not ok when a step failed; the next run tries again.
    Report runOnce();

private:
    void run();
    bool prune(Report& report, StepSize& pages);
    bool convertOnce(Report& report);
    bool returnFreePages(Report& report, StepSize& pages);
    // After a step, without holding the database.
    void copyLogBack();
    // Waits between two steps; false when stopping.
    bool breathe();
    bool pause(std::chrono::milliseconds length);
    bool stopping() const;

    std::shared_ptr<DatabaseManager> database_;
    std::string path_;
    const Clock& clock_;
    Pace pace_;
    std::atomic<int> historyDays_{AppConfig::kDefaultHistoryDays};
    std::atomic<bool> busy_{false};
    std::atomic<unsigned> finishedRuns_{0};
    bool conversionChecked_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool compactRequested_ = false;
    std::thread thread_;
};

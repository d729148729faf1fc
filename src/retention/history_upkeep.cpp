/*
 * Runs pruning, a one-time rewrite and the return of free pages, the first and last as chains of
 * short database steps. The thread sleeps on `wake_` until its wait is over, a compaction is
 * requested or it must stop, and then calls runOnce. After a successful pruning or vacuum step the
 * log is copied back and, if work remains, the thread pauses; the time a step took sets the size
 * of the next. `mutex_` guards the flags and is not held during database work.
 */
#include "retention/history_upkeep.h"

#include <algorithm>

#include "logging/logger.h"
#include "retention/disk_space.h"
#include "retention/retention_cutoff.h"
#include "storage/database_manager.h"

namespace {

// At most this long without steps while recording lets the log start over.
constexpr std::chrono::seconds kLogHandBack{1};

// Sizes the next step by how long this one held the database and keeps the longest hold.
void noteHold(const DatabaseManager::UpkeepStep& step, StepSize& size, std::chrono::microseconds& longest) {
    // With a goal of 10 ms, a step of 500 rows that held the database for 12 ms makes the next one
    // 250; one of 2 ms makes it 1000, and one of 5 ms leaves it at 500.
    size.took(step.held);
    longest = std::max(longest, step.held);
}

}  // namespace

HistoryUpkeep::HistoryUpkeep(std::shared_ptr<DatabaseManager> database, std::string path, const Clock& clock,
                             Pace pace)
    : database_(std::move(database)), path_(std::move(path)), clock_(clock), pace_(pace) {}

HistoryUpkeep::~HistoryUpkeep() { stop(); }

void HistoryUpkeep::setHistoryDays(int days) { historyDays_ = days <= 0 ? 0 : std::min(days, AppConfig::kMaxHistoryDays); }

void HistoryUpkeep::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable() || !database_) return;
    // Reset here so that an object which was stopped can be started again.
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void HistoryUpkeep::stop() {
    {
        // The lock must be gone before the join: the thread takes the same mutex to read the flag
        // and could otherwise never end.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void HistoryUpkeep::compactNow() {
    {
        std::lock_guard lock(mutex_);
        compactRequested_ = true;
    }
    wake_.notify_all();
}

std::int64_t HistoryUpkeep::databaseBytes() const { return databaseFileBytes(path_); }

bool HistoryUpkeep::stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

bool HistoryUpkeep::breathe() { return pause(pace_.breather); }

bool HistoryUpkeep::pause(std::chrono::milliseconds length) {
    std::unique_lock lock(mutex_);
    // The predicate looks at `stopping_` alone, so a compaction request wakes the wait but does
    // not shorten the pause.
    return !wake_.wait_for(lock, length, [this] { return stopping_; });
}

void HistoryUpkeep::copyLogBack() {
    // The limit is worked out anew after each step, since the free space changes while the upkeep
    // and other programs write.
    if (database_->checkpointUpkeepLog(upkeepLogPages(freeDiskBytes(path_)))) return;
    // Recording committed while the log was being copied, so the next transaction
    // cannot start the log over and it would only grow; recording's own copy after its
    // next commit (a few pages) lets it start over.
    database_->setUpkeepCopiesLog(false);
    // Polls every millisecond for at most a second. Running out of time or being stopped also
    // leads to the line that hands the copying back to the upkeep.
    const auto until = std::chrono::steady_clock::now() + kLogHandBack;
    while (!database_->logCopiedBack() && std::chrono::steady_clock::now() < until)
        if (!pause(std::chrono::milliseconds(1))) break;
    database_->setUpkeepCopiesLog(true);
}

void HistoryUpkeep::run() {
    auto wait = pace_.firstRun;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, wait, [this] { return stopping_ || compactRequested_; });
            if (stopping_) return;
            // Cleared before the run: a request that arrives during the run stays set and starts
            // another at once, while several made before it share one run.
            compactRequested_ = false;
        }
        runOnce();
        wait = pace_.period;
    }
}

HistoryUpkeep::Report HistoryUpkeep::runOnce() {
    Report report;
    if (!database_ || !database_->isOpen()) {
        // A run that finds no open database counts as finished too; its report stays ok with zero
        // counts.
        ++finishedRuns_;
        return report;
    }
    busy_ = true;
    database_->setUpkeepCopiesLog(true);
    // One size serves both the vacuum steps within pruning and those at the end, so what was
    // learned about the disk's speed carries over.
    StepSize pages(pace_.vacuumPages, 8, pace_.maxVacuumPages, pace_.stepGoal);
    // Pruning first: a file rewritten afterwards holds only what is kept.
    report.ok = prune(report, pages) && convertOnce(report) && returnFreePages(report, pages);
    // What the last steps wrote, so that recording's next copy is a short one.
    database_->checkpointUpkeepLog(DatabaseManager::kCheckpointFrames);
    database_->setUpkeepCopiesLog(false);
    if (report.pagesReturned > 0)
        log(LogLevel::Info, "Database compacted: %lld free pages given back",
            static_cast<long long>(report.pagesReturned));
    // Cleared before the count goes up, so whoever sees the new count no longer finds this run
    // busy.
    busy_ = false;
    ++finishedRuns_;
    return report;
}

bool HistoryUpkeep::prune(Report& report, StepSize& pages) {
    // Read once, so that the cutoff and the log message agree; a change made meanwhile counts from
    // the next run.
    const int days = historyDays_;
    const auto cutoff = historyCutoff(days, clock_.wallSeconds(), database_->newestScanTime());
    if (!cutoff) return true;
    const bool returnsPages = database_->autoVacuumMode() == 2;
    StepSize rows(pace_.batchRows, 16, pace_.maxBatchRows, pace_.stepGoal);
    for (const std::string& hostname : database_->historyHostnames()) {
        for (;;) {
            // Being stopped is not a failure. Finished steps stay done, and a later run works out
            // its cutoff afresh and goes on with what is left.
            if (stopping()) return true;
            const DatabaseManager::UpkeepStep step =
                database_->pruneHistoryBatch(hostname, *cutoff, rows.size(), pace_.stepGoal);
            // Noted before the check for failure, so the report also covers the hold of a step
            // that failed.
            noteHold(step, rows, report.longestPruneStep);
            ++report.pruneSteps;
            if (!step.ok) {
                log(LogLevel::Warn, "History pruning stopped after %lld rows: %s; trying again in an hour",
                    static_cast<long long>(report.rowsDeleted), step.error.c_str());
                return false;
            }
            copyLogBack();
            report.rowsDeleted += step.count;
            if (returnsPages && database_->freePageCount() >= pace_.freePagesWhilePruning &&
                !returnFreePages(report, pages))
                return false;
            // When the pause was cut short by a stop, this leaves only the inner loop; the check
            // at the top then ends the work at the next host.
            if (step.finished || !breathe()) break;
        }
    }
    if (report.rowsDeleted > 0)
        log(LogLevel::Info, "History pruning removed %lld rows older than %d days",
            static_cast<long long>(report.rowsDeleted), days);
    return true;
}

bool HistoryUpkeep::convertOnce(Report& report) {
    // A stop that comes before the check leaves the flag unset, so a later run can still look at
    // the layout.
    if (conversionChecked_ || stopping()) return true;
    conversionChecked_ = true;
    if (database_->autoVacuumMode() != 0) return true;
    const std::int64_t size = databaseBytes();
    // The size includes the write-ahead log: with 180 MB of database, 20 MB of log and 190 MB
    // free, the rewrite is skipped. Free space that cannot be read counts as too little.
    const auto free = freeDiskBytes(path_);
    // The rewrite needs room for a second copy of the file.
    if (!free || *free < size) {
        log(LogLevel::Warn,
            "Database %s keeps its layout: %lld bytes free on its disk, less than its size of %lld bytes; freed "
            "space stays inside the file",
            path_.c_str(), static_cast<long long>(free.value_or(0)), static_cast<long long>(size));
        return true;
    }
    log(LogLevel::Info, "Rewriting database %s (%lld bytes) so that freed space can be given back...", path_.c_str(),
        static_cast<long long>(size));
    const DatabaseManager::UpkeepStep step = database_->convertToIncrementalVacuum();
    if (!step.ok) {
        log(LogLevel::Warn, "Database rewrite failed: %s", step.error.c_str());
        return false;
    }
    report.converted = true;
    log(LogLevel::Info, "Database rewritten: %lld bytes", static_cast<long long>(databaseBytes()));
    return true;
}

// Called from prune when many pages are free and again at the end of a run. In another vacuum mode
// it does nothing and reports success, so the run's result does not suffer.
bool HistoryUpkeep::returnFreePages(Report& report, StepSize& pages) {
    if (database_->autoVacuumMode() != 2) return true;
    while (!stopping() && database_->freePageCount() > 0) {
        const DatabaseManager::UpkeepStep step = database_->incrementalVacuumStep(pages.size(), pace_.stepGoal);
        noteHold(step, pages, report.longestVacuumStep);
        ++report.vacuumSteps;
        if (!step.ok) {
            log(LogLevel::Warn, "Giving free database pages back stopped: %s; trying again in an hour",
                step.error.c_str());
            return false;
        }
        copyLogBack();
        report.pagesReturned += step.count;
        if (step.finished || !breathe()) break;
    }
    return true;
}

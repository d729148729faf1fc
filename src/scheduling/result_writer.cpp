/*
 * Moves results from the callers of `add` through a locked queue to one writer thread, which saves
 * them in batches and then calls back. nextBatch gathers a batch, record saves older kept results
 * ahead of it, and a batch that fails is appended to `kept_` for a later try. The mutex covers the
 * queue and the stop flag; database work and the callback run without it, so adding does not wait
 * for them.
 */
#include "scheduling/result_writer.h"

#include <algorithm>
#include <iterator>

#include "logging/logger.h"
#include "storage/database_manager.h"

ResultWriter::ResultWriter(std::shared_ptr<DatabaseManager> database, Committed committed, Limits limits)
    : database_(std::move(database)), committed_(std::move(committed)), limits_(limits) {}

ResultWriter::~ResultWriter() { stop(); }

void ResultWriter::start() {
    if (thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    thread_ = std::thread(&ResultWriter::run, this);
}

void ResultWriter::add(ScanResult result) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(result));
        ++unsaved_;
        // The writer only waits for the first result of a batch and for a full one.
        wake = queue_.size() == 1 || queue_.size() == limits_.batchSize;
    }
    if (wake) condition_.notify_one();
}

void ResultWriter::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    condition_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void ResultWriter::run() {
    for (auto batch = nextBatch(); batch; batch = nextBatch()) {
        record(*batch);
        // Updated before `unsaved_` goes down, so that results which have just become kept do not
        // drop out of the sum between the two updates.
        keptCount_ = kept_.size();
        unsaved_ -= batch->size();
        // An empty batch only stood for a retry. Failed results were copied by keep, so the
        // callback may change the batch.
        if (!batch->empty()) committed_(*batch);
    }
    reportDropped();
    if (!kept_.empty())
        log(LogLevel::Warn, "%zu scan results could not be saved before the end and are lost", kept_.size());
}

void ResultWriter::record(const std::vector<ScanResult>& batch) {
    if (!database_) return;
    lastAttempt_ = std::chrono::steady_clock::now();
    // The kept results are older than the batch: they go first, so that the history
    // keeps the order of the probes.
    const bool hadKept = !kept_.empty();
    while (!kept_.empty()) {
        const std::size_t count = std::min(kept_.size(), limits_.batchSize);
        const std::vector<ScanResult> older(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(count));
        std::string failure;
        // Only zero saved rows together with an error text count as a failure. The kept results
        // are erased after the save, so a failure here loses none of them.
        if (database_->saveScanResults(older, &failure) == 0 && !failure.empty()) {
            // The new batch is not even tried: saving it now would put it ahead of the older
            // results.
            keep(batch, failure);
            return;
        }
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(count));
    }
    if (hadKept) {
        log(LogLevel::Info, "Scan results are saved again, also those kept while saving failed");
        reportDropped();
    }
    // Forgotten after a success, so the first failure of a new outage is logged at once.
    lastFailureLog_.reset();
    if (batch.empty()) return;
    std::string failure;
    if (database_->saveScanResults(batch, &failure) == 0 && !failure.empty()) keep(batch, failure);
}

void ResultWriter::keep(const std::vector<ScanResult>& batch, const std::string& failure) {
    kept_.insert(kept_.end(), batch.begin(), batch.end());
    failedSinceLog_ += batch.size();
    if (kept_.size() > limits_.keepLimit) {
        // The oldest go first: with a limit of 100000, 99950 kept and 100 more, the 50 at the
        // front are dropped.
        const std::size_t excess = kept_.size() - limits_.keepLimit;
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(excess));
        dropped_ += excess;
    }
    const auto now = std::chrono::steady_clock::now();
    // Within the interval failures only add to the count, which the next message reports.
    if (lastFailureLog_ && now - *lastFailureLog_ < limits_.failureLogInterval) return;
    lastFailureLog_ = now;
    log(LogLevel::Error, "Scan results could not be saved: %s; %zu since the last report, %zu kept to try again",
        failure.c_str(), failedSinceLog_, kept_.size());
    failedSinceLog_ = 0;
}

void ResultWriter::reportDropped() {
    if (dropped_ == 0) return;
    log(LogLevel::Warn, "%zu of the oldest unsaved scan results were dropped to keep the newest %zu", dropped_,
        limits_.keepLimit);
    dropped_ = 0;
}

std::optional<std::vector<ScanResult>> ResultWriter::nextBatch() {
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return stopping_ || !queue_.empty(); };
    if (kept_.empty()) {
        condition_.wait(lock, ready);
    } else if (!condition_.wait_until(lock, lastAttempt_ + limits_.retryInterval, ready)) {
        return std::vector<ScanResult>{};
    }
    if (stopping_ && queue_.empty()) {
        if (kept_.empty()) return std::nullopt;
        // One last try for the kept results before the end.
        lock.unlock();
        record({});
        return std::nullopt;
    }
    const auto gathered = std::chrono::steady_clock::now() + limits_.gatherTime;
    // A stop ends the gathering early. Results beyond the batch size stay queued, and the next
    // call finds them without waiting.
    condition_.wait_until(lock, gathered, [this] { return stopping_ || queue_.size() >= limits_.batchSize; });
    const std::size_t count = std::min(queue_.size(), limits_.batchSize);
    std::vector<ScanResult> batch(std::make_move_iterator(queue_.begin()),
                                  std::make_move_iterator(queue_.begin() + static_cast<std::ptrdiff_t>(count)));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    return batch;
}

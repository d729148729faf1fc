#include "scheduling/result_writer.h"

#include <algorithm>
#include <iterator>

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
    for (std::vector<ScanResult> batch = nextBatch(); !batch.empty(); batch = nextBatch()) {
        if (database_) database_->saveScanResults(batch);
        unsaved_ -= batch.size();
        committed_(batch);
    }
}

std::vector<ScanResult> ResultWriter::nextBatch() {
    std::unique_lock lock(mutex_);
    condition_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    const auto gathered = std::chrono::steady_clock::now() + limits_.gatherTime;
    condition_.wait_until(lock, gathered, [this] { return stopping_ || queue_.size() >= limits_.batchSize; });
    const std::size_t count = std::min(queue_.size(), limits_.batchSize);
    std::vector<ScanResult> batch(std::make_move_iterator(queue_.begin()),
                                  std::make_move_iterator(queue_.begin() + static_cast<std::ptrdiff_t>(count)));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    return batch;
}

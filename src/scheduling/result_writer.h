#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/scan_result.h"

class DatabaseManager;

// Records results on a thread of its own in batches, one transaction each, and
// hands every batch on once it is committed. Committing many results at once costs
// little more than committing one, and the probe workers never wait for the disk.
//
// Results that cannot be saved because the disk is full or cannot be written are kept
// in memory (the newest `keepLimit` of them) and saved, in their order and with their
// times, before the next batch and at least every `retryInterval`; the failure is
// logged at most once every `failureLogInterval`, with a count.
class ResultWriter {
public:
    struct Limits {
        std::size_t batchSize = 100;
        // How long the first result of a batch waits for others to join it.
        std::chrono::milliseconds gatherTime{50};
        std::size_t keepLimit = 100000;
        std::chrono::milliseconds retryInterval{30000};
        std::chrono::milliseconds failureLogInterval{60000};
    };
    // Called on the writer's thread with each batch after it was recorded (or
    // tried: a result that could not be stored is handed on all the same).
    using Committed = std::function<void(std::vector<ScanResult>& batch)>;

    // Without a database nothing is recorded and batches are handed on at once.
    ResultWriter(std::shared_ptr<DatabaseManager> database, Committed committed, Limits limits);
    ~ResultWriter();
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;

    void start();
    void add(ScanResult result);
    // Records and hands on everything queued, then ends the thread; what still cannot
    // be saved then is lost, and the log says how much.
    void stop();
    // Results added and not yet saved: waiting for their write, or kept after a
    // failed one.
    std::size_t unsaved() const { return unsaved_ + keptCount_; }

private:
    void run();
    // The next batch, empty when it is time to try the kept results again; nothing
    // once stopping with nothing left.
    std::optional<std::vector<ScanResult>> nextBatch();
    // Saves the kept results, then the batch; keeps whatever the disk refuses.
    void record(const std::vector<ScanResult>& batch);
    void keep(const std::vector<ScanResult>& batch, const std::string& failure);
    void reportDropped();

    std::shared_ptr<DatabaseManager> database_;
    Committed committed_;
    Limits limits_;

    std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<ScanResult> queue_;
    bool stopping_ = false;
    std::atomic<std::size_t> unsaved_{0};
    std::atomic<std::size_t> keptCount_{0};  // kept_.size(), for other threads

    // Only the writer's thread uses these.
    std::deque<ScanResult> kept_;
    std::chrono::steady_clock::time_point lastAttempt_{};
    std::optional<std::chrono::steady_clock::time_point> lastFailureLog_;
    std::size_t failedSinceLog_ = 0;
    // Dropped beyond the limit since saving last worked; told once saving works again.
    std::size_t dropped_ = 0;
    std::thread thread_;
};

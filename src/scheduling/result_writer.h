#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "model/scan_result.h"

class DatabaseManager;

// Records results on a thread of its own in batches, one transaction each, and
// hands every batch on once it is committed. Committing many results at once costs
// little more than committing one, and the probe workers never wait for the disk.
class ResultWriter {
public:
    struct Limits {
        std::size_t batchSize = 100;
        // How long the first result of a batch waits for others to join it.
        std::chrono::milliseconds gatherTime{50};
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
    // Records and hands on everything queued, then ends the thread.
    void stop();
    // Results added and not yet through their database write.
    std::size_t unsaved() const { return unsaved_; }

private:
    void run();
    // The next batch; empty once stopping with nothing left.
    std::vector<ScanResult> nextBatch();

    std::shared_ptr<DatabaseManager> database_;
    Committed committed_;
    Limits limits_;

    std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<ScanResult> queue_;
    bool stopping_ = false;
    std::atomic<std::size_t> unsaved_{0};
    std::thread thread_;
};

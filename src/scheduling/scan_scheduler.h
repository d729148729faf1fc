#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/scan_result.h"
#include "probing/sensor.h"
#include "scheduling/scan_job.h"

class AppConfig;
class Clock;
class DatabaseManager;
class ScanSink;
class Sensor;
class TargetRegistry;

// Decides when each target is probed, runs the probes on a pool of workers, saves
// every result and hands the results over in coalesced batches. One planning thread
// runs a pass about once a second; at most one probe runs per host at a time.
class ScanScheduler {
public:
    // What tests replace; the program uses the defaults.
    struct Seams {
        TargetRegistry* registry = nullptr;                  // null: the program's registry
        std::function<std::shared_ptr<Sensor>()> makeSensor;  // empty: the platform sensor
        const Clock* clock = nullptr;                         // null: the system clocks
        std::chrono::milliseconds passInterval{1000};
        unsigned workerCount = 0;  // 0: from the hardware thread count
    };

    static constexpr std::int32_t kProbeTimeoutMs = 5000;

    // `database` and `sink` may be null: then nothing is saved or posted. The sink
    // must stay valid until `stop` has returned.
    ScanScheduler(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database, ScanSink* sink);
    ScanScheduler(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database, ScanSink* sink,
                  Seams seams);
    ~ScanScheduler();
    ScanScheduler(const ScanScheduler&) = delete;
    ScanScheduler& operator=(const ScanScheduler&) = delete;

    void start();
    // Returns once every thread has ended. Probes in progress are cut short and
    // dropped; every result handed over before is saved.
    void stop();

    // All results since the last call, in completion order.
    std::vector<ScanResult> takeResults();

    unsigned workerCount() const { return workerCount_; }

    // Turns one job into a result with the given sensor (null: an error result).
    static ScanResult runProbe(Sensor* sensor, const ScanJob& job);

private:
    static ProbeResult callSensor(Sensor* sensor, const ScanJob& job);
    // Logs the probe's outcome and builds the result to record.
    static ScanResult recordProbe(const ScanJob& job, ProbeResult probe);
    void planLoop();
    void runPass();
    void workerLoop();
    bool takeJob(ScanJob& job);
    void finishJob(const std::string& hostname);
    void handOver(ScanResult result);
    void clearJobsLocked();

    std::shared_ptr<AppConfig> config_;
    std::shared_ptr<DatabaseManager> database_;
    ScanSink* sink_;
    TargetRegistry& registry_;
    std::function<std::shared_ptr<Sensor>()> makeSensor_;
    const Clock& clock_;
    std::chrono::milliseconds passInterval_;
    unsigned workerCount_;
    std::shared_ptr<Sensor> sensor_;

    std::thread planner_;
    std::vector<std::thread> workers_;
    std::atomic<bool> stopRequested_{false};

    std::mutex passMutex_;
    std::condition_variable passCondition_;

    std::mutex jobMutex_;
    std::condition_variable jobCondition_;
    std::deque<ScanJob> jobQueue_;
    std::set<std::string> inFlightHosts_;
    std::map<std::string, unsigned> pendingPerHost_;
    unsigned outstandingProbes_ = 0;

    std::mutex resultsMutex_;
    std::vector<ScanResult> resultBuffer_;
    bool resultsEventPending_ = false;

    // Only the planning thread touches this.
    std::map<std::string, std::int64_t> lastScanPerHost_;
};

#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/scan_result.h"
#include "probing/sensor.h"
#include "scheduling/job_board.h"
#include "scheduling/pass_tracker.h"
#include "scheduling/result_writer.h"
#include "scheduling/scan_job.h"

class AppConfig;
class Clock;
class DatabaseManager;
class ScanSink;
class Sensor;
class TargetRegistry;

// Decides when each target is probed, runs the probes, saves every result and hands
// the results over in coalesced batches. One planning thread runs a pass about once
// a second; at most one probe runs per host at a time. A pool of workers takes the
// jobs: ICMP, TCP and UDP probes go on to the sensor's event loop, which waits on
// their sockets without a thread each; web probes run on the worker itself. The pool
// grows while every worker waits inside a web probe and jobs are left, and its extra
// workers leave again once idle; one writer records the results in batches.
class ScanScheduler {
public:
    // What tests replace; the program uses the defaults.
    struct Seams {
        TargetRegistry* registry = nullptr;                  // null: the program's registry
        std::function<std::shared_ptr<Sensor>()> makeSensor;  // empty: the platform sensor
        const Clock* clock = nullptr;                         // null: the system clocks
        std::chrono::milliseconds passInterval{1000};
        unsigned workerCount = 0;  // 0: from the hardware thread count
        unsigned workerCap = 0;    // 0: from the limit on open files
        std::chrono::milliseconds idleWorkerLifetime{10000};
        ResultWriter::Limits writerLimits;
        // Asked before each pass; without an active adapter only loopback targets are
        // probed. Empty: the link is taken as up (the program's constructor asks the machine).
        std::function<bool()> hasActiveAdapter;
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
    // dropped; every result of a probe that ended before is saved and handed over.
    void stop();

    // The user's commands: every enabled target is due at the next pass; no new probe
    // starts while monitoring is paused (probes under way finish and are recorded).
    void scanNow();
    void setMonitoringPaused(bool paused);
    bool monitoringPaused() const { return monitoringPaused_; }

    // All results since the last call, in completion order.
    std::vector<ScanResult> takeResults();

    // The base pool's size.
    unsigned workerCount() const { return workerCount_; }
    // Workers alive right now, the base pool and the extra ones.
    unsigned liveWorkers() const;

    // Called on the writer's thread with each batch once it is recorded, before it
    // is handed over. Set before `start`.
    using ResultListener = std::function<void(const std::vector<ScanResult>&)>;
    void setResultListener(ResultListener listener) { resultListener_ = std::move(listener); }

    // From the start of the latest pass to end until its last result was recorded.
    std::optional<std::chrono::steady_clock::duration> lastPassDuration() const;
    // Results waiting for their database write.
    std::size_t resultsUnsaved() const { return writer_.unsaved(); }

    // Turns one job into a result with the given sensor (null: an error result).
    static ScanResult runProbe(Sensor* sensor, const ScanJob& job);

private:
    static ProbeResult callSensor(Sensor* sensor, const ScanJob& job);
    // Logs the probe's outcome and builds the result to record.
    static ScanResult recordProbe(const ScanJob& job, ProbeResult probe);

    void planLoop();
    void runPass();
    void workerLoop(bool extra);
    // Hands the job to the sensor's probe loop when it runs the job's protocol there;
    // the loop then records the result. False: the job runs on this worker.
    bool startWithoutThread(const ScanJob& job);
    void finishProbe(const ScanJob& job, ProbeResult probe);
    bool holdsAWorker(const ScanJob& job) const;
    std::optional<ScanJob> takeJob(bool extra);
    void addWorkerLocked(bool extra);
    void joinRetiredLocked();
    void releaseHost(const std::string& hostname);
    void recorded(std::vector<ScanResult>& batch);
    void handOver(std::vector<ScanResult>& batch);
    void clearJobsLocked();
    void notePause(bool paused);

    std::shared_ptr<AppConfig> config_;
    std::shared_ptr<DatabaseManager> database_;
    ScanSink* sink_;
    TargetRegistry& registry_;
    std::function<std::shared_ptr<Sensor>()> makeSensor_;
    const Clock& clock_;
    std::chrono::milliseconds passInterval_;
    unsigned workerCount_;
    unsigned workerCap_;
    std::chrono::milliseconds idleWorkerLifetime_;
    std::shared_ptr<Sensor> sensor_;
    ResultWriter writer_;

    std::thread planner_;
    std::atomic<bool> stopRequested_{false};

    std::mutex passMutex_;
    std::condition_variable passCondition_;

    // The job lock guards the books, the pass tracker and the worker threads.
    mutable std::mutex jobMutex_;
    std::condition_variable jobCondition_;
    JobBoard board_;
    PassTracker passes_;
    std::list<std::thread> workers_;
    std::vector<std::thread> retired_;  // ended extra workers, joined by the next one to come or go
    unsigned idleWorkers_ = 0;

    std::mutex resultsMutex_;
    std::vector<ScanResult> resultBuffer_;
    bool resultsEventPending_ = false;

    std::function<bool()> hasActiveAdapter_;
    ResultListener resultListener_;

    // Only the planning thread touches these.
    std::map<std::string, std::int64_t> lastScanPerHost_;
    bool paused_ = false;
    std::atomic<bool> scanNowRequested_{false};
    std::atomic<bool> monitoringPaused_{false};
};

#include "scheduling/scan_scheduler.h"

#include <algorithm>

#include "config/app_config.h"
#include "logging/logger.h"
#include "probing/sensor.h"
#include "scheduling/clock.h"
#include "scheduling/scan_sink.h"
#include "scheduling/worker_count.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"

namespace {

constexpr int kDefaultScanPeriod = 60;

std::shared_ptr<Sensor> makePlatformSensor() { return createSensor(); }

}  // namespace

ScanScheduler::ScanScheduler(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database,
                             ScanSink* sink)
    : ScanScheduler(std::move(config), std::move(database), sink, Seams{}) {}

ScanScheduler::ScanScheduler(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database,
                             ScanSink* sink, Seams seams)
    : config_(std::move(config)),
      database_(std::move(database)),
      sink_(sink),
      registry_(seams.registry ? *seams.registry : TargetRegistry::instance()),
      makeSensor_(seams.makeSensor ? std::move(seams.makeSensor) : makePlatformSensor),
      clock_(seams.clock ? *seams.clock : systemClock()),
      passInterval_(seams.passInterval),
      workerCount_(seams.workerCount ? seams.workerCount : probeWorkerCount(std::thread::hardware_concurrency())) {}

ScanScheduler::~ScanScheduler() { stop(); }

void ScanScheduler::start() {
    if (planner_.joinable()) return;
    stopRequested_ = false;
    if (sensor_) sensor_->resumeProbes();
    {
        std::lock_guard lock(jobMutex_);
        clearJobsLocked();
    }
    for (unsigned i = 0; i < workerCount_; ++i) workers_.emplace_back(&ScanScheduler::workerLoop, this);
    planner_ = std::thread(&ScanScheduler::planLoop, this);
    log(LogLevel::Info, "Scan scheduler started with %u probe workers", workerCount_);
}

void ScanScheduler::stop() {
    {
        std::lock_guard lock(passMutex_);
        stopRequested_ = true;
    }
    passCondition_.notify_all();
    if (planner_.joinable()) {
        planner_.join();
        log(LogLevel::Info, "Scan scheduler stopped");
    }
    // The planning thread has ended, so the sensor is no longer being made.
    if (sensor_) sensor_->interruptProbes();
    {
        std::lock_guard lock(jobMutex_);
        clearJobsLocked();
    }
    jobCondition_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

std::vector<ScanResult> ScanScheduler::takeResults() {
    std::vector<ScanResult> taken;
    std::lock_guard lock(resultsMutex_);
    taken.swap(resultBuffer_);
    resultsEventPending_ = false;
    return taken;
}

void ScanScheduler::clearJobsLocked() {
    jobQueue_.clear();
    inFlightHosts_.clear();
    pendingPerHost_.clear();
    outstandingProbes_ = 0;
}

void ScanScheduler::planLoop() {
    if (!sensor_) sensor_ = makeSensor_();
    runPass();
    for (;;) {
        std::unique_lock lock(passMutex_);
        const auto deadline = clock_.steadyNow() + passInterval_;
        passCondition_.wait_until(lock, deadline, [this] { return stopRequested_.load(); });
        if (stopRequested_) return;
        lock.unlock();
        runPass();
    }
}

void ScanScheduler::runPass() {
    const std::int64_t now = clock_.wallSeconds();
    const std::int64_t globalPeriod = config_ ? config_->scanPeriod() : kDefaultScanPeriod;
    std::vector<Target> targets = registry_.snapshotTargets();

    std::set<std::string> busyHosts;
    {
        std::lock_guard lock(jobMutex_);
        for (const auto& [host, count] : pendingPerHost_)
            if (count > 0) busyHosts.insert(host);
    }

    std::vector<ScanJob> jobs;
    for (Target& target : targets) {
        if (!target.enabled || target.services.empty()) continue;
        const std::int64_t period = target.scanPeriod >= 1 ? target.scanPeriod : globalPeriod;
        const auto last = lastScanPerHost_.find(target.hostname);
        // A clock set back must not hold a host off until it catches up again.
        const bool due = last == lastScanPerHost_.end() || now - last->second >= period || now < last->second;
        if (!due || busyHosts.count(target.hostname)) continue;

        auto shared = std::make_shared<const Target>(std::move(target));
        for (const Service& service : shared->services) jobs.push_back({shared, service, now});
        lastScanPerHost_[shared->hostname] = now;
    }
    if (jobs.empty()) return;

    {
        std::lock_guard lock(jobMutex_);
        const unsigned outstandingBefore = outstandingProbes_;
        outstandingProbes_ += static_cast<unsigned>(jobs.size());
        for (ScanJob& job : jobs) {
            ++pendingPerHost_[job.target->hostname];
            jobQueue_.push_back(std::move(job));
        }
        // Announced before any worker can take these jobs, so that a burst's start
        // always comes before its completion.
        if (outstandingBefore == 0) {
            log(LogLevel::Info, "Scan scheduler: scan pass starting (%zu probes)", jobs.size());
            if (sink_) sink_->passStarted();
        }
    }
    jobCondition_.notify_all();
}

void ScanScheduler::workerLoop() {
    ScanJob job;
    while (takeJob(job)) {
        ProbeResult probe = callSensor(sensor_.get(), job);
        if (stopRequested_) {
            log(LogLevel::Info, "Scan probe: %s / %s cut short by stop", job.target->hostname.c_str(),
                job.service.name.c_str());
            return;
        }
        ScanResult result = recordProbe(job, std::move(probe));
        if (database_) database_->saveScanResult(result);
        handOver(std::move(result));
        finishJob(job.target->hostname);
    }
}

bool ScanScheduler::takeJob(ScanJob& job) {
    std::unique_lock lock(jobMutex_);
    auto eligible = jobQueue_.end();
    jobCondition_.wait(lock, [&] {
        if (stopRequested_) return true;
        eligible = std::find_if(jobQueue_.begin(), jobQueue_.end(), [&](const ScanJob& queued) {
            return !inFlightHosts_.count(queued.target->hostname);
        });
        return eligible != jobQueue_.end();
    });
    if (stopRequested_) return false;
    job = std::move(*eligible);
    jobQueue_.erase(eligible);
    inFlightHosts_.insert(job.target->hostname);
    return true;
}

void ScanScheduler::handOver(ScanResult result) {
    bool notify = false;
    {
        std::lock_guard lock(resultsMutex_);
        resultBuffer_.push_back(std::move(result));
        notify = !resultsEventPending_;
        resultsEventPending_ = true;
    }
    if (notify && sink_) sink_->resultsReady();
}

void ScanScheduler::finishJob(const std::string& hostname) {
    {
        std::lock_guard lock(jobMutex_);
        inFlightHosts_.erase(hostname);
        // `stop` may have cleared the books while this probe ran.
        if (const auto pending = pendingPerHost_.find(hostname); pending != pendingPerHost_.end())
            if (--pending->second == 0) pendingPerHost_.erase(pending);
        if (outstandingProbes_ > 0 && --outstandingProbes_ == 0) {
            log(LogLevel::Info, "Scan scheduler: scan pass complete");
            if (sink_) sink_->passComplete();
        }
    }
    jobCondition_.notify_all();
}

ScanResult ScanScheduler::runProbe(Sensor* sensor, const ScanJob& job) {
    return recordProbe(job, callSensor(sensor, job));
}

ProbeResult ScanScheduler::callSensor(Sensor* sensor, const ScanJob& job) {
    const Target& target = *job.target;
    const Service& service = job.service;
    const std::string& address = target.hostname.empty() ? target.ipAddress : target.hostname;

    // An unknown protocol, or no sensor at all, leaves the fresh result: an error.
    ProbeResult probe;
    if (sensor) {
        switch (service.protocol) {
            case Protocol::ICMP:
                probe = sensor->probeIcmp(address, kProbeTimeoutMs);
                break;
            case Protocol::TCP:
                probe = sensor->probeTcp(address, service.port, kProbeTimeoutMs);
                break;
            case Protocol::UDP:
                probe = sensor->probeUdp(address, service.port, kProbeTimeoutMs);
                break;
            case Protocol::HTTP:
                probe = sensor->probeHttp(address, service.port, expectedStatusFor(target, service), kProbeTimeoutMs);
                break;
            case Protocol::HTTPS:
                probe = sensor->probeHttps(address, service.port, expectedStatusFor(target, service), kProbeTimeoutMs);
                break;
        }
    }
    return probe;
}

ScanResult ScanScheduler::recordProbe(const ScanJob& job, ProbeResult probe) {
    const Target& target = *job.target;
    const Service& service = job.service;
    log(LogLevel::Info, "Scan probe: %s / %s => status=%d latency=%lld ms", target.hostname.c_str(),
        service.name.c_str(), static_cast<int>(probe.status), static_cast<long long>(probe.latencyMs));

    ScanResult result;
    result.hostname = target.hostname;
    result.serviceName = service.name;
    result.protocol = service.protocol;
    result.port = service.port;
    result.status = probe.status;
    result.latencyMs = probe.latencyMs;
    result.scannedAt = job.queuedAt;
    result.details = std::move(probe.details);
    return result;
}

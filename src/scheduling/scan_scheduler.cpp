/*
 * A planning thread turns the due targets of a registry snapshot into jobs on a shared board.
 * Workers take the jobs and either hand them to the sensor's event loop or probe on their own
 * thread. Both ways end in `finishProbe`, which queues the result with the writer and then
 * releases the host. The writer calls back with each recorded batch, which settles the board and
 * the pass tracker, goes to the listener and the result buffer, and only then may announce
 * completion. Board, tracker and thread lists share the job lock, which is not held while a probe
 * runs or a batch is handed over.
 */
#include "scheduling/scan_scheduler.h"

#include <algorithm>
#include <set>

#include "base/clock.h"
#include "config/app_config.h"
#include "logging/logger.h"
#include "net/adapter_enumeration.h"
#include "net/loopback_address.h"
#include "probing/sensor.h"
#include "scheduling/scan_sink.h"
#include "scheduling/worker_count.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"

namespace {

constexpr int kDefaultScanPeriod = 60;

std::shared_ptr<Sensor> makePlatformSensor() { return createSensor(); }

// Sets just the adapter check, because an empty one would count the link as up without asking the
// machine.
ScanScheduler::Seams machineSeams() {
    ScanScheduler::Seams seams;
    seams.hasActiveAdapter = net::machineHasActiveAdapter;
    return seams;
}

// The address the probes of a target go to.
const std::string& probedAddress(const Target& target) {
    return target.hostname.empty() ? target.ipAddress : target.hostname;
}

}  // namespace

ScanScheduler::ScanScheduler(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database,
                             ScanSink* sink)
    : ScanScheduler(std::move(config), std::move(database), sink, machineSeams()) {}

// Members are initialised in the header's order, so `workerCount_` is ready when `workerCap_` is
// derived from it: a count of 16 with a cap of 8 gives a cap of 16, and the base pool fits. The
// writer gets the member `database_`, as the parameter has been moved from by then.
ScanScheduler::ScanScheduler(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database,
                             ScanSink* sink, Seams seams)
    : config_(std::move(config)),
      database_(std::move(database)),
      sink_(sink),
      registry_(seams.registry ? *seams.registry : TargetRegistry::instance()),
      makeSensor_(seams.makeSensor ? std::move(seams.makeSensor) : makePlatformSensor),
      clock_(seams.clock ? *seams.clock : systemClock()),
      passInterval_(seams.passInterval),
      workerCount_(seams.workerCount ? seams.workerCount : probeWorkerCount(std::thread::hardware_concurrency())),
      workerCap_(std::max(workerCount_, seams.workerCap ? seams.workerCap : probeWorkerCapOfThisProcess())),
      idleWorkerLifetime_(seams.idleWorkerLifetime),
      writer_(database_, [this](std::vector<ScanResult>& batch) { recorded(batch); }, seams.writerLimits),
      hasActiveAdapter_(std::move(seams.hasActiveAdapter)) {}

// The threads use the members, and destroying a joinable thread ends the program, so they are
// joined first.
ScanScheduler::~ScanScheduler() { stop(); }

void ScanScheduler::start() {
    // A joinable planner marks a running scheduler, so a second start does nothing until `stop`
    // has joined it.
    if (planner_.joinable()) return;
    // Cleared before any thread exists: `addWorkerLocked` refuses to add workers while it is set,
    // and the planner would leave after its first pass.
    stopRequested_ = false;
    if (sensor_) sensor_->resumeProbes();
    writer_.start();
    {
        std::lock_guard lock(jobMutex_);
        clearJobsLocked();
        for (unsigned i = 0; i < workerCount_; ++i) addWorkerLocked(false);
    }
    planner_ = std::thread(&ScanScheduler::planLoop, this);
    log(LogLevel::Info, "Scan scheduler started with %u probe workers", workerCount_);
}

void ScanScheduler::stop() {
    {
        // The flag is atomic, yet set under the lock: otherwise the planner could test its
        // condition, miss the notification and sleep out its interval.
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
    // The threads are moved out under the lock but joined after it is released, since a waiting
    // worker needs that lock to leave `takeJob`. Taking the lock after setting the flag also means
    // that a worker has either seen the flag or is already waiting for the notification.
    std::list<std::thread> workers;
    std::vector<std::thread> retired;
    {
        std::lock_guard lock(jobMutex_);
        clearJobsLocked();
        workers.swap(workers_);
        retired.swap(retired_);
    }
    jobCondition_.notify_all();
    for (std::thread& worker : workers) worker.join();
    for (std::thread& worker : retired) worker.join();
    // Every probe that ended before is in the writer's queue; it is recorded now.
    writer_.stop();
}

std::vector<ScanResult> ScanScheduler::takeResults() {
    std::vector<ScanResult> taken;
    std::lock_guard lock(resultsMutex_);
    taken.swap(resultBuffer_);
    // Cleared together with the buffer, so the next batch raises `resultsReady` again.
    resultsEventPending_ = false;
    return taken;
}

std::optional<std::chrono::steady_clock::duration> ScanScheduler::lastPassDuration() const {
    std::lock_guard lock(jobMutex_);
    return passes_.lastDuration();
}

unsigned ScanScheduler::liveWorkers() const {
    std::lock_guard lock(jobMutex_);
    return static_cast<unsigned>(workers_.size());
}

// The caller holds `jobMutex_`. Board and tracker describe the same jobs, so they are emptied
// together.
void ScanScheduler::clearJobsLocked() {
    board_.clear();
    passes_.clear();
}

void ScanScheduler::planLoop() {
    // Made before the first pass queues a job. Workers read `sensor_` only after finding a job
    // under the job lock, so they see it finished. It is kept for a later start.
    if (!sensor_) sensor_ = makeSensor_();
    runPass();
    for (;;) {
        std::unique_lock lock(passMutex_);
        // The interval counts from the end of a pass: a pass of 200 ms with an interval of 1000 ms
        // starts the next one after about 1200 ms. `runPass` resets the scan-now flag, without
        // which this wait would return at once each time.
        const auto deadline = clock_.steadyNow() + passInterval_;
        passCondition_.wait_until(lock, deadline, [this] { return stopRequested_ || scanNowRequested_; });
        if (stopRequested_) return;
        lock.unlock();
        runPass();
    }
}

void ScanScheduler::scanNow() {
    {
        std::lock_guard lock(passMutex_);
        scanNowRequested_ = true;
    }
    passCondition_.notify_all();
}

void ScanScheduler::setMonitoringPaused(bool paused) {
    if (monitoringPaused_.exchange(paused) == paused) return;
    log(LogLevel::Info, paused ? "Monitoring paused by the user" : "Monitoring resumed by the user");
}

void ScanScheduler::runPass() {
    const bool online = !hasActiveAdapter_ || hasActiveAdapter_();
    notePause(!online);
    // Forgetting when each host was last scanned makes all of them due, also those
    // whose probes are still being recorded.
    if (scanNowRequested_.exchange(false)) lastScanPerHost_.clear();
    // Checked after the scan-now request was used up: the cleared times stay cleared, so the hosts
    // are due once monitoring resumes.
    if (monitoringPaused_) return;
    // One reading serves the whole pass. It becomes each job's `queuedAt`, then the result's
    // `scannedAt`, by which `recorded` reports back to the tracker.
    const std::int64_t now = clock_.wallSeconds();
    const std::int64_t globalPeriod = config_ ? config_->scanPeriod() : kDefaultScanPeriod;
    const TargetSnapshot targets = registry_.snapshotTargets();

    std::set<std::string> busyHosts;
    {
        // A copy is enough, because only this thread adds jobs. A host released meanwhile merely
        // waits for the next pass.
        std::lock_guard lock(jobMutex_);
        busyHosts = board_.busyHosts();
    }

    std::vector<ScanJob> jobs;
    std::int64_t shortestPeriod = globalPeriod;
    for (const Target& target : targets) {
        if (!target.enabled || target.services.empty()) continue;
        const std::int64_t period = target.scanPeriod >= 1 ? target.scanPeriod : globalPeriod;
        // With a last scan at 1000 and a period of 60, the host is due from 1060 on, and also at
        // 999, after the clock was set back.
        const auto last = lastScanPerHost_.find(target.hostname);
        // A clock set back must not hold a host off until it catches up again.
        const bool due = last == lastScanPerHost_.end() || now - last->second >= period || now < last->second;
        // A busy host keeps its old scan time and so remains due at later passes.
        if (!due || busyHosts.count(target.hostname)) continue;
        // Without a link every probe would fail; skipped, the host stays due for its return.
        if (!online && !net::isLoopbackAddress(probedAddress(target))) continue;

        const std::shared_ptr<const Target> shared = targets.share(target);
        for (const Service& service : target.services) jobs.push_back({shared, service, now});
        lastScanPerHost_[target.hostname] = now;
        // Starts at the global period, so it can only shrink: a global 60 with hosts at 30 and 300
        // gives 30, the limit the tracker gets for this pass.
        shortestPeriod = std::min(shortestPeriod, period);
    }
    if (jobs.empty()) return;

    {
        std::lock_guard lock(jobMutex_);
        const std::size_t count = jobs.size();
        passes_.add(now, static_cast<unsigned>(count), shortestPeriod, clock_.steadyNow());
        const unsigned outstandingBefore = board_.add(std::move(jobs));
        // Announced before any worker can take these jobs, so that a burst's start
        // always comes before its completion.
        if (outstandingBefore == 0) {
            log(LogLevel::Info, "Scan scheduler: scan pass starting (%zu probes)", count);
            if (sink_) sink_->passStarted();
        }
        // With no idle worker the notification below would reach nobody. One extra worker is
        // enough here, as `takeJob` adds the next one while web probes are still left.
        if (idleWorkers_ == 0 && board_.hasEligible() && holdsAWorker(*board_.next())) addWorkerLocked(true);
    }
    jobCondition_.notify_all();
}

void ScanScheduler::notePause(bool paused) {
    // Reports changes only; as `paused_` starts false, a first pass with a link stays silent.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused)
        log(LogLevel::Warn, "No active network adapter: scanning paused");
    else
        log(LogLevel::Info, "Network adapter back: scanning resumed");
    if (sink_) sink_->scanningPaused(paused);
}

void ScanScheduler::workerLoop(bool extra) {
    while (std::optional<ScanJob> job = takeJob(extra)) {
        // True means that the sensor's loop will call `finishProbe` itself; otherwise the probe
        // blocks this worker on the next line.
        if (startWithoutThread(*job)) continue;
        finishProbe(*job, callSensor(sensor_.get(), *job));
        if (stopRequested_) return;
    }
}

bool ScanScheduler::holdsAWorker(const ScanJob& job) const {
    // Without a sensor the job counts as holding a worker, which leads it to `callSensor` for its
    // error result and keeps `startWithoutThread` from using a null sensor.
    return !sensor_ || !sensor_->runsWithoutThread(job.service.protocol);
}

bool ScanScheduler::startWithoutThread(const ScanJob& job) {
    if (holdsAWorker(job)) return false;
    const Target& target = *job.target;
    const ProbeTask request{job.service.protocol, ProbeHost(probedAddress(target), target.addressFamily),
                               job.service.port, kProbeTimeoutMs};
    // The job is captured by value, since the worker's own copy is gone by the time the probe
    // ends; its shared pointer keeps the target alive.
    return sensor_->startProbe(request, [this, job](ProbeResult probe) { finishProbe(job, std::move(probe)); });
}

void ScanScheduler::finishProbe(const ScanJob& job, ProbeResult probe) {
    // A probe ending during a stop may have been interrupted, so its outcome says nothing about
    // the target and is not recorded.
    if (stopRequested_) {
        log(LogLevel::Info, "Scan probe: %s / %s cut short by stop", job.target->hostname.c_str(),
            job.service.name.c_str());
        return;
    }
    // Queued before the host is released, so a later probe of the same host reaches the writer
    // after this one.
    writer_.add(recordProbe(job, std::move(probe)));
    releaseHost(job.target->hostname);
}

std::optional<ScanJob> ScanScheduler::takeJob(bool extra) {
    std::unique_lock lock(jobMutex_);
    const auto ready = [this] { return stopRequested_ || board_.hasEligible(); };
    ++idleWorkers_;
    if (extra) {
        // False means that the time ran out with still nothing to take and no stop. A job arriving
        // at the last moment is therefore still taken.
        if (!jobCondition_.wait_for(lock, idleWorkerLifetime_, ready)) {
            // Idle for a while: the pool shrinks back towards its base.
            --idleWorkers_;
            const auto self = std::find_if(workers_.begin(), workers_.end(), [](const std::thread& worker) {
                return worker.get_id() == std::this_thread::get_id();
            });
            // A thread cannot join itself, so it leaves its handle for another to join. During a
            // stop the handle may already have been swapped out of the list, and `stop` joins it
            // there.
            if (self != workers_.end()) {
                retired_.push_back(std::move(*self));
                workers_.erase(self);
            }
            return std::nullopt;
        }
    } else {
        jobCondition_.wait(lock, ready);
    }
    --idleWorkers_;
    if (stopRequested_) return std::nullopt;
    std::optional<ScanJob> job = board_.take();
    // Every worker is inside a web probe and a web probe is next: those probes wait
    // on hosts that do not answer, so another worker takes it. A job handed to the
    // probe loop keeps its worker only for a moment.
    if (idleWorkers_ == 0 && board_.hasEligible() && holdsAWorker(*board_.next())) addWorkerLocked(true);
    return job;
}

void ScanScheduler::addWorkerLocked(bool extra) {
    joinRetiredLocked();
    // `stop` sets the flag before it empties the list under this same lock, so no worker can be
    // added that it would fail to join.
    if (stopRequested_ || workers_.size() >= workerCap_) return;
    workers_.emplace_back(&ScanScheduler::workerLoop, this, extra);
}

void ScanScheduler::joinRetiredLocked() {
    // A retired worker has left the lock behind for good, so it can be joined here.
    for (std::thread& worker : retired_) worker.join();
    retired_.clear();
}

void ScanScheduler::releaseHost(const std::string& hostname) {
    bool eligible = false;
    {
        std::lock_guard lock(jobMutex_);
        board_.release(hostname);
        eligible = board_.hasEligible();
    }
    // Nothing to take, nobody to wake: the host's last probe has ended.
    if (eligible) jobCondition_.notify_one();
}

void ScanScheduler::recorded(std::vector<ScanResult>& batch) {
    const std::int64_t now = clock_.wallSeconds();
    bool complete = false;
    std::vector<PassTracker::Overrun> overruns;
    {
        std::lock_guard lock(jobMutex_);
        for (const ScanResult& result : batch) {
            // The call stands left of the `||` so that it runs for each result; the other way
            // round, the first true would leave the rest uncounted.
            complete = board_.complete(result.hostname) || complete;
            if (auto overrun = passes_.finish(result.scannedAt, now, clock_.steadyNow())) overruns.push_back(*overrun);
        }
    }
    // Only this thread hands results over, so a host taken again meanwhile cannot
    // overtake them; the completion is announced after them.
    handOver(batch);
    for (const PassTracker::Overrun& overrun : overruns)
        log(LogLevel::Warn, "scan pass took %lld s, longer than the %lld s scan period",
            static_cast<long long>(overrun.tookSeconds), static_cast<long long>(overrun.periodSeconds));
    if (complete) {
        log(LogLevel::Info, "Scan scheduler: scan pass complete");
        if (sink_) sink_->passComplete();
    }
}

void ScanScheduler::handOver(std::vector<ScanResult>& batch) {
    // The listener comes first because the loop below moves the results out of the batch.
    if (resultListener_) resultListener_(batch);
    bool notify = false;
    {
        std::lock_guard lock(resultsMutex_);
        for (ScanResult& result : batch) resultBuffer_.push_back(std::move(result));
        // Two batches of five before a `takeResults` raise one event, and that call returns all
        // ten.
        notify = !resultsEventPending_;
        resultsEventPending_ = true;
    }
    // Called outside the lock, so a sink may call `takeResults` directly without a deadlock.
    if (notify && sink_) sink_->resultsReady();
}

ScanResult ScanScheduler::runProbe(Sensor* sensor, const ScanJob& job) {
    return recordProbe(job, callSensor(sensor, job));
}

ProbeResult ScanScheduler::callSensor(Sensor* sensor, const ScanJob& job) {
    const Target& target = *job.target;
    const Service& service = job.service;
    const ProbeHost address(probedAddress(target), target.addressFamily);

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
    if (probe.reason.empty())
        log(LogLevel::Info, "Scan probe: %s / %s => status=%d latency=%lld ms", target.hostname.c_str(),
            service.name.c_str(), static_cast<int>(probe.status), static_cast<long long>(probe.latencyMs));
    else
        log(LogLevel::Info, "Scan probe: %s / %s => status=%d latency=%lld ms: %s", target.hostname.c_str(),
            service.name.c_str(), static_cast<int>(probe.status), static_cast<long long>(probe.latencyMs),
            probe.reason.c_str());

    ScanResult result;
    result.hostname = target.hostname;
    result.serviceName = service.name;
    result.protocol = service.protocol;
    result.port = service.port;
    result.status = probe.status;
    result.latencyMs = probe.latencyMs;
    // The time the pass queued the job, not when the probe ended; `recorded` needs it to credit
    // the right pass.
    result.scannedAt = job.queuedAt;
    result.details = std::move(probe.details);
    result.reason = std::move(probe.reason);
    result.certificateExpiresAt = probe.certificateExpiresAt;
    return result;
}

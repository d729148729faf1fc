/*
 * Each probe call is turned into one recorded call and run through a single private routine, which
 * looks up the host's script, waits for its delay, runs the host's end action and builds the
 * answer. One mutex guards the maps, the call list and the interrupt flag, while the plain
 * counters are atomic so a test can poll them without locking. Scripts and end actions are read
 * when a probe starts, so they must be set before it to affect it.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "probing/sensor.h"

// A sensor whose answers the test scripts per host: a status and how long the
// probe takes. It records every call and how many ran at once; an interrupt ends
// the waits at once, as the real sensor's does.
class ScriptedSensor : public Sensor {
public:
    struct Script {
        ProbeStatus status = ProbeStatus::Available;
        std::chrono::milliseconds delay{0};
        std::int64_t latencyMs = 3;
    };
    struct Call {
        std::string host;
        std::string kind;
        std::uint16_t port = 0;
        std::int32_t expectedStatus = -1;
        std::int32_t timeoutMs = 0;
        AddressFamily family = AddressFamily::Automatic;
    };

    // Replaces an earlier script for the host; a probe already waiting keeps the copy it took at
    // its start.
    void script(const std::string& host, Script script) {
        std::lock_guard lock(mutex_);
        scripts_[host] = script;
    }
    // Runs at the end of each probe of `host`, before the probe returns.
    void onProbeEnd(const std::string& host, std::function<void()> action) {
        std::lock_guard lock(mutex_);
        endActions_[host] = std::move(action);
    }

    // Returns a copy made under the lock, so the test can walk it while probes go on adding calls.
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::size_t callCount(const std::string& host) const {
        std::lock_guard lock(mutex_);
        std::size_t count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Call& call : calls_) count += call.host == host;
        return count;
    }
    int maxConcurrentForHost(const std::string& host) const {
        std::lock_guard lock(mutex_);
        // Uses find rather than operator[], which would insert an entry and cannot be used in a
        // const method; a host never probed gives 0.
        const auto it = maxPerHost_.find(host);
        return it == maxPerHost_.end() ? 0 : it->second;
    }
    int maxConcurrent() const { return maxConcurrent_; }
    int running() const { return running_; }
    std::size_t finished() const { return finished_; }

    // The flag stays set until resumeProbes, so probes that start after the interrupt end their
    // wait at once too.
    void interruptProbes() override {
        {
            // Set under the mutex, so a probe between checking the flag and going to sleep cannot
            // miss the wake-up.
            std::lock_guard lock(mutex_);
            interrupted_ = true;
        }
        wake_.notify_all();
    }
    void resumeProbes() override {
        std::lock_guard lock(mutex_);
        interrupted_ = false;
    }
    std::size_t cutShort() const { return cutShort_; }

    ProbeResult probeIcmp(const ProbeHost& host, std::int32_t timeoutMs) override {
        // The port is 0 and the expected status -1 where the kind of probe has none.
        return probe({host.name, "ICMP", 0, -1, timeoutMs, host.family});
    }
    ProbeResult probeTcp(const ProbeHost& host, std::uint16_t port, std::int32_t timeoutMs) override {
        return probe({host.name, "TCP", port, -1, timeoutMs, host.family});
    }
    ProbeResult probeUdp(const ProbeHost& host, std::uint16_t port, std::int32_t timeoutMs) override {
        return probe({host.name, "UDP", port, -1, timeoutMs, host.family});
    }
    ProbeResult probeHttp(const ProbeHost& host, std::uint16_t port, std::int32_t expected,
                          std::int32_t timeoutMs) override {
        return probe({host.name, "HTTP", port, expected, timeoutMs, host.family});
    }
    ProbeResult probeHttps(const ProbeHost& host, std::uint16_t port, std::int32_t expected,
                           std::int32_t timeoutMs) override {
        return probe({host.name, "HTTPS", port, expected, timeoutMs, host.family});
    }

private:
    ProbeResult probe(Call call) {
        Script script;
        std::function<void()> endAction;
        {
            std::lock_guard lock(mutex_);
            if (const auto it = scripts_.find(call.host); it != scripts_.end()) script = it->second;
            if (const auto it = endActions_.find(call.host); it != endActions_.end()) endAction = it->second;
            const int nowForHost = ++runningPerHost_[call.host];
            // With two probes of a host overlapping and a third starting after one has ended, the
            // running count goes 1, 2, 1, 2 and the maximum stays 2.
            maxPerHost_[call.host] = std::max(maxPerHost_[call.host], nowForHost);
            maxConcurrent_ = std::max(maxConcurrent_.load(), ++running_);
            calls_.push_back(call);
        }
        {
            std::unique_lock lock(mutex_);
            // The wait releases the mutex, so other probes can start meanwhile. It returns true
            // only when the flag is set, even with a zero delay; a delay that simply runs out is
            // not counted as cut short.
            if (wake_.wait_for(lock, script.delay, [this] { return interrupted_; })) ++cutShort_;
        }
        // Runs without the mutex, so the action may call this sensor's own methods. The probe
        // still counts as running and not yet as finished.
        if (endAction) endAction();
        {
            std::lock_guard lock(mutex_);
            --runningPerHost_[call.host];
            --running_;
            ++finished_;
        }
        ProbeResult result;
        result.status = script.status;
        // Any status but Available reports a latency of -1, whatever the script says. An
        // interrupted probe still returns its scripted status.
        result.latencyMs = script.status == ProbeStatus::Available ? script.latencyMs : -1;
        result.details = call.kind == "HTTP" || call.kind == "HTTPS" ? "HTTP:200" : "";
        return result;
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool interrupted_ = false;
    std::atomic<std::size_t> cutShort_{0};
    std::map<std::string, Script> scripts_;
    std::map<std::string, std::function<void()>> endActions_;
    std::vector<Call> calls_;
    std::map<std::string, int> runningPerHost_;
    std::map<std::string, int> maxPerHost_;
    std::atomic<int> running_{0};
    std::atomic<int> maxConcurrent_{0};
    std::atomic<std::size_t> finished_{0};
};

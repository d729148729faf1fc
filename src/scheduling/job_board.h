#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scheduling/scan_job.h"

// The scheduler's books of waiting and running probes; the caller guards it with
// its job lock. Jobs are taken in enqueue order, skipping hosts that have a probe
// running, which keeps every host's probes one after another in its service order.
// A job counts as pending from `add` until `complete`, which comes after its result
// is recorded; its host may run the next probe from `release` on.
class JobBoard {
public:
    // Appends `jobs` in order; returns the outstanding count before them.
    unsigned add(std::vector<ScanJob> jobs);
    // The first queued job whose host has no probe running, and marks the host as running.
    std::optional<ScanJob> take();
    // Whether `take` would give a job.
    bool hasEligible() const { return !ready_.empty(); }
    // The job `take` would give; null when none.
    const ScanJob* next() const;
    std::size_t queued() const { return queued_; }
    // The probe running for `host` has ended.
    void release(const std::string& host);
    // One job of `host` is done with; true when it was the last outstanding one.
    bool complete(const std::string& host);
    // Hosts with jobs queued, running or not yet completed.
    std::set<std::string> busyHosts() const;
    void clear();

private:
    struct HostJobs {
        std::deque<std::pair<std::uint64_t, ScanJob>> queued;  // with their enqueue numbers
        unsigned pending = 0;
        bool running = false;
    };
    void markReady(const std::string& host, const HostJobs& jobs);

    std::map<std::string, HostJobs> hosts_;
    // Hosts that may run now, by the enqueue number of their first queued job.
    std::set<std::pair<std::uint64_t, std::string>> ready_;
    std::uint64_t nextNumber_ = 0;
    std::size_t queued_ = 0;
    unsigned outstanding_ = 0;
};

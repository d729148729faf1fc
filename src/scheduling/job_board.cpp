/*
 * Keeps a queue for each host and an ordered set of the hosts that may run. A job passes through
 * add and take; release then frees its host, and complete settles the counts. A host belongs in
 * `ready_` when it has queued jobs and none running, so changes to either must keep the set in
 * step.
 */
#include "scheduling/job_board.h"

unsigned JobBoard::add(std::vector<ScanJob> jobs)
{
    const unsigned before = outstanding_;
    for (ScanJob& job : jobs) {
        const std::string host = job.target->hostname;
        HostJobs& entry = hosts_[host];
        // Such a host is already listed under its first job's number, which appending does not
        // change.
        const bool wasReady = !entry.running && !entry.queued.empty();
        entry.queued.emplace_back(nextNumber_++, std::move(job));
        ++entry.pending;
        ++queued_;
        ++outstanding_;
        if (!wasReady) markReady(host, entry);
    }
    return before;
}

std::optional<ScanJob> JobBoard::take()
{
    if (ready_.empty()) return std::nullopt;
    const auto first = ready_.begin();
    HostJobs& entry = hosts_[first->second];
    ready_.erase(first);
    ScanJob job = std::move(entry.queued.front().second);
    entry.queued.pop_front();
    // With jobs 0 and 1 for one host and 2 for another, taking 0 leaves 2 next; releasing the
    // first host puts 1 ahead of it again.
    entry.running = true;
    --queued_;
    return job;
}

const ScanJob* JobBoard::next() const
{
    if (ready_.empty()) return nullptr;
    return &hosts_.at(ready_.begin()->second).queued.front().second;
}

void JobBoard::release(const std::string& host)
{
    const auto found = hosts_.find(host);
    if (found == hosts_.end() || !found->second.running) return;
    HostJobs& entry = found->second;
    entry.running = false;
    // A job released but not yet completed keeps the entry, because complete still needs its
    // count.
    if (entry.pending == 0 && entry.queued.empty())
        hosts_.erase(found);
    else
        markReady(host, entry);
}

bool JobBoard::complete(const std::string& host)
{
    const auto found = hosts_.find(host);
    // `clear` may have emptied the books while the job ran.
    if (found == hosts_.end() || found->second.pending == 0) return false;
    HostJobs& entry = found->second;
    if (--entry.pending == 0 && !entry.running && entry.queued.empty()) hosts_.erase(found);
    return outstanding_ > 0 && --outstanding_ == 0;
}

std::set<std::string> JobBoard::busyHosts() const
{
    std::set<std::string> busy;
    for (const auto& [host, entry] : hosts_)
        if (entry.pending > 0) busy.insert(host);
    return busy;
}

void JobBoard::clear()
{
    hosts_.clear();
    ready_.clear();
    queued_ = 0;
    outstanding_ = 0;
}

void JobBoard::markReady(const std::string& host, const HostJobs& jobs)
{
    if (!jobs.running && !jobs.queued.empty()) ready_.emplace(jobs.queued.front().first, host);
}

/*
 * Keeps one entry per hostname and service, feeds each batch of results into the entries and
 * reports the outages that started, recovered or were dropped. A batch runs in two phases: under
 * the mutex the results are applied and unwatched services are swept, with the changed records
 * gathered in a local list; then, with the mutex released, that list is saved and the ids of new
 * rows are copied back into the entries. The state queries take the same mutex, so they may see a
 * batch before it is saved, but not half applied.
 */
#include "outages/outage_tracker.h"

#include <algorithm>
#include <set>

#include "logging/logger.h"
#include "storage/database_manager.h"

namespace {

const std::string& addressOf(const Target& target) {
    return target.ipAddress.empty() ? target.hostname : target.ipAddress;
}

bool watches(const Target& target, const std::string& serviceName) {
    return std::any_of(target.services.begin(), target.services.end(),
                       [&](const Service& service) { return service.name == serviceName; });
}

// Leaves the failure count and the outage fields alone, because applyResult still needs their
// earlier values.
void takeLatest(ServiceState& state, const ScanResult& result) {
    state.hostname = result.hostname;
    state.serviceName = result.serviceName;
    state.scanned = true;
    state.status = result.status;
    state.scannedAt = result.scannedAt;
    state.latencyMs = result.latencyMs;
    state.reason = result.reason;
}

}  // namespace

OutageTracker::OutageTracker(DatabaseManager* database, OutageRules rules) : database_(database), rules_(rules) {}

// A batch holds the mutex throughout, so new rules apply from the next batch on. Outages already
// open are not judged again.
void OutageTracker::setRules(OutageRules rules) {
    std::lock_guard lock(mutex_);
    rules_ = rules;
}

// The run of failures is not restored: a service without an open outage needs the full
// confirmAfter again after a restart.
void OutageTracker::restore(const std::vector<ScanResult>& latest, const std::vector<OutageRecord>& openOutages) {
    std::lock_guard lock(mutex_);
    for (const ScanResult& result : latest) takeLatest(entries_[{result.hostname, result.serviceName}].state, result);
    for (const OutageRecord& record : openOutages) {
        Entry& entry = entries_[{record.hostname, record.serviceName}];
        // An open outage may come without a latest result, so the names are set here too;
        // `scanned` then stays false.
        entry.state.hostname = record.hostname;
        entry.state.serviceName = record.serviceName;
        entry.state.inOutage = true;
        entry.state.outageStartedAt = record.startedAt;
        entry.open = record;
    }
    // Targets may have been removed or disabled since the outages were stored, so the next batch
    // has to look at all entries.
    checkEveryEntry_ = true;
}

// Overwrites the record of an outage while it is open and forgets its index once it has ended, so
// that a second outage of the same service gets a record of its own. With confirmAfter 1,
// time-out, available, time-out in one batch gives two records: the first ended, the second
// ongoing.
void OutageTracker::Changes::note(const Key& key, const OutageRecord& record) {
    if (const auto found = openIndex.find(key); found != openIndex.end()) {
        records[found->second] = record;
    } else {
        openIndex.emplace(key, records.size());
        records.push_back(record);
        keys.push_back(key);
    }
    if (!record.ongoing()) openIndex.erase(key);
}

OutageTracker::Update OutageTracker::process(const std::vector<ScanResult>& results, const TargetSnapshot& targets,
                                             std::int64_t now) {
    Update update;
    update.inOutage.reserve(results.size());
    Changes changes;
    {
        std::lock_guard lock(mutex_);
        if (targets.identity() != indexed_.identity()) indexTargets(targets);
        for (const ScanResult& result : results) {
            const auto target = byHostname_.find(result.hostname);
            // Checks the host, not the service: a result for a service the target does not list
            // still makes an entry, which the sweep below removes in the same call.
            const bool watched = target != byHostname_.end() && target->second->enabled;
            update.inOutage.push_back(watched && applyResult(result, *target->second, changes, update));
        }
        if (checkEveryEntry_) {
            // The sweep may erase the entry, so the loop has to go on from the iterator it
            // returns.
            for (auto it = entries_.begin(); it != entries_.end();) it = endIfUnwatched(it, now, changes, update);
            checkEveryEntry_ = false;
        } else {
            // In the entries' order, as a check of every entry would meet them.
            std::set<Key> touched;
            for (const ScanResult& result : results) touched.emplace(result.hostname, result.serviceName);
            for (const Key& key : touched)
                if (const auto it = entries_.find(key); it != entries_.end()) endIfUnwatched(it, now, changes, update);
        }
    }
    // Must come after the lock is released: store takes the same non-recursive mutex, and the
    // queries need not wait for the database.
    store(changes);
    return update;
}

void OutageTracker::indexTargets(const TargetSnapshot& targets) {
    // byHostname_ points into the targets of this snapshot, so the copy kept here is what has to
    // keep them alive until the next list is indexed.
    indexed_ = targets;
    byHostname_.clear();
    byHostname_.reserve(targets.size());
    // The first target of a hostname is the one that counts, as for the alarm.
    for (const Target& target : targets) byHostname_.try_emplace(target.hostname, &target);
    checkEveryEntry_ = true;
}

// Returns true for a counting failure while an outage is open, including the failure that starts
// it. With confirmAfter 3, the first two time-outs return false; the third opens an outage with
// failedChecks 3 and the start time of the first, and returns true.
bool OutageTracker::applyResult(const ScanResult& result, const Target& target, Changes& changes, Update& update) {
    const Key key{result.hostname, result.serviceName};
    Entry& entry = entries_[key];
    ServiceState& state = entry.state;
    takeLatest(state, result);

    if (result.status == ProbeStatus::Available) {
        state.failuresInRow = 0;
        if (!entry.open) return false;
        OutageRecord& record = *entry.open;
        // An outage cannot end before it started, even when the clock was set back in between.
        record.endedAt = std::max(result.scannedAt, record.startedAt);
        changes.note(key, record);
        update.events.push_back({OutageEvent::Kind::Recovered, record, addressOf(target)});
        // `record` refers to the value destroyed here, so the change and the event have to take
        // their copies first.
        entry.open.reset();
        state.inOutage = false;
        state.outageStartedAt = 0;
        return false;
    }

    // A failure that does not count breaks the run: with confirmAfter 3 and refusals not counting,
    // time-out, time-out, refused, time-out leaves the count at 1.
    const bool counts = rules_.counts(result.status);
    if (!counts) {
        // Not an outage result, but not an answer either: an open outage goes on.
        state.failuresInRow = 0;
        if (entry.open) {
            ++entry.open->failedChecks;
            changes.note(key, *entry.open);
        }
        return false;
    }

    // The outage is dated and explained by the first failure of its run, not by the one that
    // confirms it, so those details are kept from here.
    if (state.failuresInRow == 0) {
        entry.runStartedAt = result.scannedAt;
        entry.runStatus = result.status;
        entry.runReason = result.reason;
    }
    ++state.failuresInRow;
    if (entry.open) {
        ++entry.open->failedChecks;
        changes.note(key, *entry.open);
        return true;
    }
    if (state.failuresInRow < rules_.confirmAfter) return false;

    OutageRecord record;
    record.hostname = result.hostname;
    record.serviceName = result.serviceName;
    record.protocol = result.protocol;
    record.port = result.port;
    record.startedAt = entry.runStartedAt;
    record.failedChecks = state.failuresInRow;
    record.status = entry.runStatus;
    record.reason = entry.runReason;
    entry.open = record;
    state.inOutage = true;
    state.outageStartedAt = record.startedAt;
    changes.note(key, record);
    update.events.push_back({OutageEvent::Kind::Started, record, addressOf(target)});
    return true;
}

// A service of a disabled target loses its open outage but keeps its entry and latest result; one
// that is gone from the list loses the entry as well.
std::map<OutageTracker::Key, OutageTracker::Entry>::iterator OutageTracker::endIfUnwatched(
    std::map<Key, Entry>::iterator it, std::int64_t now, Changes& changes, Update& update) {
    Entry& entry = it->second;
    const auto target = byHostname_.find(it->first.first);
    const bool known = target != byHostname_.end() && watches(*target->second, it->first.second);
    const bool enabled = known && target->second->enabled;
    if (entry.open && !enabled) {
        OutageRecord& record = *entry.open;
        record.endedAt = std::max(now, record.startedAt);
        changes.note(it->first, record);
        update.events.push_back({OutageEvent::Kind::Dropped, record, known ? addressOf(*target->second) : it->first.first});
        entry.open.reset();
        entry.state.inOutage = false;
        entry.state.outageStartedAt = 0;
    }
    // Failures from before a pause must not help to confirm an outage once the target is enabled
    // again.
    if (!enabled) entry.state.failuresInRow = 0;
    return known ? std::next(it) : entries_.erase(it);
}

void OutageTracker::store(Changes& changes) {
    if (!database_ || changes.records.empty()) return;
    std::vector<std::int64_t> idsBefore;
    idsBefore.reserve(changes.records.size());
    // Id 0 marks a record without a row. Saving fills in the ids, so the earlier ones are noted
    // first to tell new rows from updated ones.
    for (const OutageRecord& record : changes.records) idsBefore.push_back(record.id);
    if (!database_->saveOutages(changes.records)) return;

    // A row stored for the first time: the open outage keeps its id for the updates to come.
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < changes.records.size(); ++i) {
        const OutageRecord& stored = changes.records[i];
        if (idsBefore[i] != 0 || !stored.ongoing()) continue;
        const auto entry = entries_.find(changes.keys[i]);
        if (entry == entries_.end() || !entry->second.open) continue;
        OutageRecord& open = *entry->second.open;
        // The mutex was free during the save, so the id is handed over only if the entry still
        // holds the same outage, told by its start time.
        if (open.id == 0 && open.startedAt == stored.startedAt) open.id = stored.id;
    }
}

std::vector<ServiceState> OutageTracker::states() const {
    std::lock_guard lock(mutex_);
    std::vector<ServiceState> all;
    all.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) all.push_back(entry.state);
    return all;
}

std::optional<ServiceState> OutageTracker::stateOf(const std::string& hostname, const std::string& serviceName) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find({hostname, serviceName});
    if (found == entries_.end()) return std::nullopt;
    return found->second.state;
}

std::size_t OutageTracker::outageCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& item) { return item.second.open.has_value(); }));
}

#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/outage_record.h"
#include "model/scan_result.h"
#include "model/target.h"
#include "model/target_snapshot.h"
#include "outages/outage_rules.h"
#include "outages/service_state.h"

class DatabaseManager;

// Something that happened to an outage in a batch of results.
struct OutageEvent {
    enum class Kind {
        Started,    // confirmed by the last of enough failed checks in a row
        Recovered,  // ended by an available result
        Dropped,    // ended because its service is no longer watched
    };
    Kind kind = Kind::Started;
    OutageRecord record;  // as stored after the event
    std::string address;  // the target's address, or its hostname when it has none
};

// Turns results into outage starts and ends. A service is in an outage from the
// last of `confirmAfter` counting failures in a row until its next available
// result; failures that do not count leave an open outage open. Every start and
// end goes to the outage table, and open outages are picked up from it again at
// the next start. `process` runs on one thread; the state queries on any.
class OutageTracker {
public:
    // `database` may be null: then nothing is stored.
    OutageTracker(DatabaseManager* database, OutageRules rules);

    void setRules(OutageRules rules);

    // The latest results and open outages the table kept from an earlier run.
    void restore(const std::vector<ScanResult>& latest, const std::vector<OutageRecord>& openOutages);

    struct Update {
        // Per result, in batch order: whether it is an outage result for the alarm.
        std::vector<bool> inOutage;
        std::vector<OutageEvent> events;
    };
    // Results of disabled or unknown targets change nothing. Open outages of
    // services no longer watched end at `now`, also with an empty batch.
    Update process(const std::vector<ScanResult>& results, const TargetSnapshot& targets, std::int64_t now);

    std::vector<ServiceState> states() const;
    std::optional<ServiceState> stateOf(const std::string& hostname, const std::string& serviceName) const;
    std::size_t outageCount() const;

private:
    using Key = std::pair<std::string, std::string>;
    struct Entry {
        ServiceState state;
        std::optional<OutageRecord> open;
        // The first failure of the current run of counting failures.
        std::int64_t runStartedAt = 0;
        ProbeStatus runStatus = ProbeStatus::Timeout;
        std::string runReason;
    };
    // The records this batch changed, one per outage, in the order they changed.
    struct Changes {
        std::vector<OutageRecord> records;
        std::vector<Key> keys;
        std::map<Key, std::size_t> openIndex;
        void note(const Key& key, const OutageRecord& record);
    };

    bool applyResult(const ScanResult& result, const Target& target, Changes& changes, Update& update);
    void indexTargets(const TargetSnapshot& targets);
    // Ends the open outage of the entry's service when it is no longer watched, and
    // forgets the entry when its service is gone; returns the entry after it.
    std::map<Key, Entry>::iterator endIfUnwatched(std::map<Key, Entry>::iterator it, std::int64_t now,
                                                  Changes& changes, Update& update);
    void store(Changes& changes);

    DatabaseManager* database_;
    mutable std::mutex mutex_;
    OutageRules rules_;
    std::map<Key, Entry> entries_;
    // The first target of each hostname in the list last seen. Until that list
    // changes (or `restore` adds entries) only the entries a batch touched can
    // have become unwatched, so only those are checked.
    TargetSnapshot indexed_;
    std::unordered_map<std::string, const Target*> byHostname_;
    bool checkEveryEntry_ = true;
};

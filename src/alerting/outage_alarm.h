#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/scan_result.h"
#include "model/target.h"
#include "model/target_snapshot.h"

class AppConfig;
class AlarmOutputs;
class Clock;

// Decides from the stream of scan results when a service's outage is announced.
// Only time-outs count as outages; any other result ends one. Runs on the interface
// thread only.
class OutageAlarm {
public:
    // (host name, service name)
    using Key = std::pair<std::string, std::string>;

    // `config` and `outputs` may be null (then nothing is decided, or nothing is
    // played and shown); both must outlive the alarm.
    OutageAlarm(const AppConfig* config, AlarmOutputs* outputs);
    OutageAlarm(const AppConfig* config, AlarmOutputs* outputs, const Clock& clock);

    // Feeds one batch taken from the scheduler; `targets` is the caller's current
    // target list. `inOutage`, when given, says per result whether it is an outage
    // result (the outage rules' verdict); without it only time-outs are. Returns
    // the services announced by this batch, in batch order. Targets are looked up
    // by host name in an index built when the list changes.
    std::vector<Key> processResults(const std::vector<ScanResult>& results, const TargetSnapshot& targets,
                                    const std::vector<bool>& inOutage = {});

    bool hasResults() const { return hasResults_; }
    std::size_t outageCount() const { return outageStarts_.size(); }

    // 0 every time-out, 1 once per outage, 2 every time-out after three periods.
    static constexpr int kEveryTimeout = 0;
    static constexpr int kOncePerOutage = 1;
    static constexpr int kAfterThreePeriods = 2;

private:
    bool shouldAnnounce(const Key& key, const Target& target, std::int64_t now, int globalMode,
                        int globalPeriod);
    struct IndexedHost {
        const Target* first = nullptr;  // the first target with the host name
        bool anyEnabled = false;
    };
    void indexTargets(const TargetSnapshot& targets);
    void forgetTargetsGone();
    void raise(const std::vector<Key>& announcements);

    const AppConfig* config_;
    AlarmOutputs* outputs_;
    const Clock& clock_;
    TargetSnapshot indexed_;
    std::unordered_map<std::string, IndexedHost> hosts_;
    std::map<Key, std::int64_t> outageStarts_;
    std::set<Key> announced_;
    bool hasResults_ = false;
};

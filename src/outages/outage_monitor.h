#pragma once

#include <memory>
#include <vector>

#include "model/scan_result.h"
#include "model/target.h"
#include "model/target_snapshot.h"
#include "outages/alert_command_runner.h"
#include "outages/outage_tracker.h"

class AlarmOutputs;
class AppConfig;
class Clock;
class DatabaseManager;

// What follows from outages beyond the alarm: the outage table kept through the
// tracker, the log lines of starts and recoveries, the recovery notification and
// the alert command. Fed every batch of results before the alarm, on one thread.
class OutageMonitor {
public:
    struct Seams {
        const Clock* clock = nullptr;  // null: the system clocks
        AlertCommandRunner::Limits commandLimits;
    };

    // Picks up the latest results and the outages left open by the last run.
    // `config` must outlive the monitor; `database` and `outputs` may be null.
    OutageMonitor(const AppConfig& config, std::shared_ptr<DatabaseManager> database, AlarmOutputs* outputs);
    OutageMonitor(const AppConfig& config, std::shared_ptr<DatabaseManager> database, AlarmOutputs* outputs,
                  Seams seams);

    // Returns per result whether the alarm is to take it as an outage result.
    std::vector<bool> processResults(const std::vector<ScanResult>& results, const TargetSnapshot& targets);

    const OutageTracker& tracker() const { return tracker_; }

private:
    void notifyRecoveries(const std::vector<const OutageEvent*>& recoveries);
    void runAlertCommand(const OutageEvent& event, std::int64_t now);

    const AppConfig& config_;
    std::shared_ptr<DatabaseManager> database_;
    AlarmOutputs* outputs_;
    const Clock& clock_;
    OutageTracker tracker_;
    AlertCommandRunner commands_;
};

/*
 * Follows each service from its first outage result to its recovery and announces it as the alarm
 * mode in force asks. A batch first refreshes the host index if the target list changed, then
 * updates the running outages result by result, and ends with one alarm for all services it
 * announces. A service is in the announced set only while its outage start is recorded, so the two
 * are erased together.
 */
#include "alerting/outage_alarm.h"

#include "alerting/alarm_outputs.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "i18n/translate.h"
#include "logging/logger.h"

OutageAlarm::OutageAlarm(const AppConfig* config, AlarmOutputs* outputs)
    : OutageAlarm(config, outputs, systemClock()) {}

OutageAlarm::OutageAlarm(const AppConfig* config, AlarmOutputs* outputs, const Clock& clock)
    : config_(config), outputs_(outputs), clock_(clock) {}

std::vector<OutageAlarm::Key> OutageAlarm::processResults(const std::vector<ScanResult>& results,
                                                          const TargetSnapshot& targets,
                                                          const std::vector<bool>& inOutage) {
    std::vector<Key> announcements;
    if (!config_ || results.empty()) return announcements;

    hasResults_ = true;
    const std::int64_t now = clock_.wallSeconds();
    const int configuredPeriod = config_->scanPeriod();
    const int globalPeriod = configuredPeriod < 2 ? 1 : configuredPeriod;
    const int globalMode = config_->alarmMode();

    const bool listChanged = targets.identity() != indexed_.identity();
    if (listChanged) indexTargets(targets);

    for (const ScanResult& result : results) {
        const auto host = hosts_.find(result.hostname);
        const Target* target = host == hosts_.end() ? nullptr : host->second.first;
        if (!target || !target->enabled) continue;
        Key key{result.hostname, result.serviceName};
        // The position in the batch pairs a result with its verdict in inOutage; results beyond
        // the end of that list fall back to the time-out test.
        const auto index = static_cast<std::size_t>(&result - results.data());
        const bool outage = index < inOutage.size() ? inOutage[index] : result.status == ProbeStatus::Timeout;
        if (outage) {
            // try_emplace leaves an existing start alone, so it stays the time of the outage's
            // first result.
            const auto start = outageStarts_.try_emplace(key, now).first;
            // A clock set back must not hold the announcement off until it catches up again.
            if (start->second > now) start->second = now;
            // The start must be recorded before this call, which reads it with at() and would
            // throw without it.
            if (shouldAnnounce(key, *target, now, globalMode, globalPeriod)) announcements.push_back(std::move(key));
        } else {
            outageStarts_.erase(key);
            announced_.erase(key);
        }
    }

    if (listChanged) forgetTargetsGone();
    if (!announcements.empty()) raise(announcements);
    return announcements;
}

bool OutageAlarm::shouldAnnounce(const Key& key, const Target& target, std::int64_t now, int globalMode,
                                 int globalPeriod) {
    // A negative override means the global mode applies.
    const int mode = target.alarmModeOverride >= 0 ? target.alarmModeOverride : globalMode;
    const std::int64_t period = target.scanPeriod >= 1 ? target.scanPeriod : globalPeriod;
    switch (mode) {
        case kEveryTimeout:
            return true;
        case kOncePerOutage:
            // The insertion succeeds only the first time, until a recovery erases the key.
            return announced_.insert(key).second;
        case kAfterThreePeriods: {
            const std::int64_t divisor = period < 2 ? 1 : period;
            // Whole periods are counted: with a period of 60 and a start at 1000, 1179 gives 2 and
            // stays quiet, 1180 gives 3 and announces.
            return (now - outageStarts_.at(key)) / divisor > 2;
        }
        default:
            return false;
    }
}

void OutageAlarm::indexTargets(const TargetSnapshot& targets) {
    indexed_ = targets;
    hosts_.clear();
    hosts_.reserve(targets.size());
    for (const Target& target : targets) {
        // With several targets of one host name the first supplies the settings, while one enabled
        // target among them is enough to keep the host's outages.
        IndexedHost& host = hosts_.try_emplace(target.hostname, IndexedHost{&target, false}).first->second;
        host.anyEnabled = host.anyEnabled || target.enabled;
    }
}

void OutageAlarm::forgetTargetsGone() {
    for (auto it = outageStarts_.begin(); it != outageStarts_.end();) {
        const auto host = hosts_.find(it->first.first);
        if (host != hosts_.end() && host->second.anyEnabled) {
            ++it;
            continue;
        }
        // Erased first, because the key belongs to the entry that the next line removes.
        announced_.erase(it->first);
        it = outageStarts_.erase(it);
    }
}

// Expects a non-empty list and a config, both checked by processResults. The batch shares one
// notification, since a second would replace the first; the log still names every service.
void OutageAlarm::raise(const std::vector<Key>& announcements) {
    if (outputs_) outputs_->playAlarm();
    for (const auto& [host, service] : announcements) log(LogLevel::Warn, "outage: %s / %s", host.c_str(), service.c_str());
    if (!config_->osNotifications() || !outputs_) return;

    const std::string message =
        announcements.size() == 1
            ? trFormat("%s is not answering on %s.", announcements.front().first.c_str(),
                       announcements.front().second.c_str())
            : trFormat("%d services are not answering.", static_cast<int>(announcements.size()));
    outputs_->showNotification("Skerrywatch", message);
}

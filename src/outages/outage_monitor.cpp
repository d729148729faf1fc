/*
 * Passes scan results to the outage tracker and acts on the events it returns. processResults logs
 * each event, submits the alert command for starts and recoveries, and gathers the recoveries of a
 * batch into a single desktop notification. Commands are only queued here and run on the threads
 * of commands_, so a slow one does not hold up the results.
 */
#include "outages/outage_monitor.h"

#include "alerting/alarm_outputs.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "i18n/translate.h"
#include "logging/logger.h"
#include "outages/time_words.h"
#include "storage/database_manager.h"

OutageMonitor::OutageMonitor(const AppConfig& config, std::shared_ptr<DatabaseManager> database,
                             AlarmOutputs* outputs)
    : OutageMonitor(config, std::move(database), outputs, Seams{}) {}

// The tracker receives a plain pointer, null without a database; the shared pointer held here
// keeps the object alive for it.
OutageMonitor::OutageMonitor(const AppConfig& config, std::shared_ptr<DatabaseManager> database,
                             AlarmOutputs* outputs, Seams seams)
    : config_(config),
      database_(std::move(database)),
      outputs_(outputs),
      clock_(seams.clock ? *seams.clock : systemClock()),
      tracker_(database_.get(), outageRulesFrom(config)),
      commands_(seams.commandLimits) {
    // Stored results and open outages enter the tracker before the first batch is processed.
    // Without an open database this step is skipped.
    if (database_ && database_->isOpen()) tracker_.restore(database_->latestResults(), database_->openOutages());
}

std::vector<bool> OutageMonitor::processResults(const std::vector<ScanResult>& results,
                                                const TargetSnapshot& targets) {
    // The rules are derived again from config_ for each batch and must be set before process
    // applies them.
    tracker_.setRules(outageRulesFrom(config_));
    // One reading of the clock serves the whole batch, so a recovery's duration is the same in the
    // log and in the command's environment.
    const std::int64_t now = clock_.wallSeconds();
    OutageTracker::Update update = tracker_.process(results, targets, now);

    // Points into update.events, so it may be used only while update exists and that vector is
    // unchanged.
    std::vector<const OutageEvent*> recoveries;
    for (const OutageEvent& event : update.events) {
        const OutageRecord& record = event.record;
        switch (event.kind) {
            case OutageEvent::Kind::Started:
                log(LogLevel::Info, "outage started: %s / %s after %lld failed checks%s%s", record.hostname.c_str(),
                    record.serviceName.c_str(), static_cast<long long>(record.failedChecks),
                    record.reason.empty() ? "" : ": ", record.reason.c_str());
                runAlertCommand(event, now);
                break;
            case OutageEvent::Kind::Recovered:
                log(LogLevel::Info, "recovered: %s / %s after %s", record.hostname.c_str(), record.serviceName.c_str(),
                    durationInWords(record.seconds(now)).c_str());
                recoveries.push_back(&event);
                runAlertCommand(event, now);
                break;
            // The service did not recover, it is just no longer watched, so neither a command nor
            // a notification follows.
            case OutageEvent::Kind::Dropped:
                log(LogLevel::Info, "outage ended: %s / %s is no longer watched", record.hostname.c_str(),
                    record.serviceName.c_str());
                break;
        }
    }
    notifyRecoveries(recoveries);
    return std::move(update.inOutage);
}

void OutageMonitor::notifyRecoveries(const std::vector<const OutageEvent*>& recoveries) {
    if (recoveries.empty() || !outputs_ || !config_.osNotifications()) return;
    // A single recovery is named and several are counted: three in one batch give one message with
    // the number 3.
    const std::string message =
        recoveries.size() == 1
            ? trFormat("%s is answering again on %s.", recoveries.front()->record.hostname.c_str(),
                       recoveries.front()->record.serviceName.c_str())
            : trFormat("%d services are answering again.", static_cast<int>(recoveries.size()));
    outputs_->showNotification("Skerrywatch", message);
}

void OutageMonitor::runAlertCommand(const OutageEvent& event, std::int64_t now) {
    const std::string& command = config_.alertCommand();
    if (command.empty()) return;
    const OutageRecord& record = event.record;
    // Only started and recovered events reach this method, so whatever is not a recovery is an
    // outage.
    const bool recovery = event.kind == OutageEvent::Kind::Recovered;
    // The names share the prefix that the runner removes from the inherited environment, so the
    // command sees only values set here. A recovery reports the word for Available as its status,
    // but keeps the reason and start of the recorded outage.
    AlertCommandRunner::Environment environment = {
        {"SKERRYWATCH_EVENT", recovery ? "recovery" : "outage"},
        {"SKERRYWATCH_HOST", record.hostname},
        {"SKERRYWATCH_ADDRESS", event.address},
        {"SKERRYWATCH_SERVICE", record.serviceName},
        {"SKERRYWATCH_PROTOCOL", protocolName(record.protocol)},
        {"SKERRYWATCH_PORT", std::to_string(record.port)},
        {"SKERRYWATCH_STATUS", recovery ? statusWord(ProbeStatus::Available) : statusWord(record.status)},
        {"SKERRYWATCH_REASON", record.reason},
        {"SKERRYWATCH_STARTED", isoUtc(record.startedAt)},
    };
    // Left unset for a new outage, which has no final duration yet.
    if (recovery) environment.emplace_back("SKERRYWATCH_SECONDS", std::to_string(record.seconds(now)));
    commands_.submit(command, std::move(environment),
                     (recovery ? "recovery of " : "outage of ") + record.hostname + " / " + record.serviceName);
}

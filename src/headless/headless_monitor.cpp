#include "headless/headless_monitor.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "alerting/outage_alarm.h"
#include "base/clock.h"
#include "base/paths.h"
#include "base/stop_signals.h"
#include "config/app_config.h"
#include "headless/wake_pipe.h"
#include "instance/single_instance_guard.h"
#include "logging/console_logger.h"
#include "logging/logger.h"
#include "metrics/metrics_state.h"
#include "metrics/scheduler_sources.h"
#include "outages/outage_monitor.h"
#include "retention/history_upkeep.h"
#include "scheduling/scan_scheduler.h"
#include "storage/database_manager.h"
#include "storage/monitor_database.h"
#include "storage/target_registry.h"

namespace headless {

namespace {

// Waits for results or a stop signal; false once a stop signal has come.
bool waitForResults(const WakePipe& wake) {
    pollfd ready[2] = {{stopSignalDescriptor(), POLLIN, 0}, {wake.descriptor(), POLLIN, 0}};
    for (;;) {
        if (stopSignalReceived()) return false;
        if (::poll(ready, 2, -1) < 0 && errno != EINTR) return false;
        if (stopSignalReceived() || (ready[0].revents & POLLIN)) return false;
        if (ready[1].revents & POLLIN) return true;
    }
}

}  // namespace

int runHeadless(bool verbose) {
    // First, so that a signal during start-up still ends the program in order.
    if (!installStopSignals()) {
        std::fprintf(stderr, "Skerrywatch could not set up its signal handling.\n");
        return 1;
    }
    if (verbose) Logger::instance().addSink(std::make_shared<ConsoleLogger>(::isatty(2) == 1, stderr));

    auto settings = std::make_shared<AppConfig>();
    settings->load();

    const SingleInstanceGuard guard(kSingleInstanceLockName, instanceLockFilePath());
    if (guard.alreadyRunning()) {
        log(LogLevel::Info, "single instance: another Skerrywatch already holds the lock - aborting startup");
        std::fprintf(stderr, "Skerrywatch is already running.\n");
        return 1;
    }

    TargetRegistry& registry = TargetRegistry::instance();
    const std::shared_ptr<DatabaseManager> database = openMonitorDatabase(registry, nullptr);

    WakePipe wake;
    if (!wake.ok()) {
        log(LogLevel::Error, "headless: no pipe for the scheduler's notices");
        database->close();
        return 1;
    }
    auto scheduler = std::make_unique<ScanScheduler>(settings, database, &wake);
    std::unique_ptr<metrics::MetricsEndpoint> endpoint = metrics::attachEndpoint(*settings, *scheduler, registry);
    // No sound and no desktop here: announcements, starts and recoveries are log
    // lines, and the alert command runs as it does beside the window.
    OutageMonitor outages(*settings, database, nullptr);
    OutageAlarm alarm(settings.get(), nullptr);

    std::unique_ptr<HistoryUpkeep> upkeep;
    if (database->isOpen()) {
        upkeep = std::make_unique<HistoryUpkeep>(database, userDataDirectory() + "/skerrywatch.db", systemClock(),
                                                 HistoryUpkeep::Pace{});
        upkeep->setHistoryDays(settings->historyDays());
    }

    scheduler->start();
    if (upkeep) upkeep->start();
    endpoint->apply();
    log(LogLevel::Info, "Skerrywatch started without a window");

    // The targets do not change while headless: nothing here edits them, and an
    // import waits for this copy to end.
    const TargetSnapshot targets = registry.snapshotTargets();
    while (waitForResults(wake)) {
        wake.drain();
        const std::vector<ScanResult> results = scheduler->takeResults();
        alarm.processResults(results, targets, outages.processResults(results, targets));
        endpoint->state().setOutages(metrics::openOutages(outages.tracker()));
    }
    log(LogLevel::Info, "signal %d: shutting down", stopSignalReceived());

    endpoint->stop();
    if (upkeep) upkeep->stop();
    scheduler->stop();
    scheduler.reset();
    endpoint.reset();
    database->close();
    log(LogLevel::Info, "Skerrywatch stopped");
    return 0;
}

}  // namespace headless

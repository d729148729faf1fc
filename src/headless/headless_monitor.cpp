#include "headless/headless_monitor.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

#include "alerting/certificate_watch.h"
#include "alerting/outage_alarm.h"
#include "base/clock.h"
#include "base/open_file_limit.h"
#include "base/paths.h"
#include "base/quit_signals.h"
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

// How long a stop signal may wait for the loop to act, and how long the end that
// follows waits for the database; as beside the window.
constexpr std::chrono::milliseconds kQuitPatience{10000};
constexpr std::chrono::milliseconds kCloseAtEndPatience{500};

// Waits for the scheduler's notice or a quit; false once a quit was asked for.
bool waitForResults(const WakePipe& wake, const std::atomic<bool>& quitAsked) {
    pollfd ready{wake.descriptor(), POLLIN, 0};
    while (!quitAsked) {
        if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
        if (ready.revents & POLLIN) return !quitAsked;
    }
    return false;
}

}  // namespace

int runHeadless(bool verbose) {
    WakePipe wake;
    if (!wake.ok()) {
        std::fprintf(stderr, "Skerrywatch could not set up its main loop.\n");
        return 1;
    }
    // First, so that a signal during start-up still ends the program in order. A
    // second signal, or a first the loop has not acted on in time, ends it at once.
    std::atomic<bool> quitAsked{false};
    std::mutex databaseForEndMutex;
    std::shared_ptr<DatabaseManager> databaseForEnd;
    QuitSignals quitSignals(
        [&] {
            quitAsked = true;
            wake.resultsReady();
        },
        [&](int signalNumber) {
            std::shared_ptr<DatabaseManager> database;
            {
                std::lock_guard lock(databaseForEndMutex);
                database = databaseForEnd;
            }
            endMonitorNow(database, signalNumber, kCloseAtEndPatience);
        },
        kQuitPatience);
    if (verbose) Logger::instance().addSink(std::make_shared<ConsoleLogger>(::isatty(2) == 1, stderr));
    raiseOpenFileLimit();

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
    {
        std::lock_guard lock(databaseForEndMutex);
        databaseForEnd = database;
    }
    auto scheduler = std::make_unique<ScanScheduler>(settings, database, &wake);
    std::unique_ptr<metrics::MetricsEndpoint> endpoint = metrics::attachEndpoint(*settings, *scheduler, registry);
    // No sound and no desktop here: announcements, starts and recoveries, and
    // certificates near their end, are log lines; the alert command runs as it does
    // beside the window.
    OutageMonitor outages(*settings, database, nullptr);
    OutageAlarm alarm(settings.get(), nullptr);
    CertificateWatch certificates(settings.get(), nullptr, systemClock());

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
    while (waitForResults(wake, quitAsked)) {
        wake.drain();
        const std::vector<ScanResult> results = scheduler->takeResults();
        alarm.processResults(results, targets, outages.processResults(results, targets));
        certificates.processResults(results);
        endpoint->state().setOutages(metrics::openOutages(outages.tracker()));
    }
    quitSignals.acted();

    endpoint->stop();
    if (upkeep) upkeep->stop();
    scheduler->stop();
    scheduler.reset();
    endpoint.reset();
    database->close();
    {
        std::lock_guard lock(databaseForEndMutex);
        databaseForEnd.reset();
    }
    log(LogLevel::Info, "Skerrywatch stopped");
    return 0;
}

}  // namespace headless

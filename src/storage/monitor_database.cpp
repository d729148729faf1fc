#include "storage/monitor_database.h"

#include <cstdlib>
#include <thread>

#include "base/paths.h"
#include "i18n/translate.h"
#include "logging/logger.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"

std::shared_ptr<DatabaseManager> openMonitorDatabase(TargetRegistry& registry,
                                                     std::function<void(const std::string&)> report) {
    // The folder lists the user's hosts; when it cannot be made, the open below fails
    // and says so.
    const std::string directory = userDataDirectory();
    ensureDirectory(directory, 0700);
    const std::string path = directory + "/skerrywatch.db";
    auto database = std::make_shared<DatabaseManager>();
    if (!database->open(path)) {
        log(LogLevel::Error, "database could not be opened: %s", database->lastError().c_str());
        if (report) report(trFormat("the database %s could not be opened", path.c_str()));
        return database;
    }
    if (report) database->setSaveFailureHandler(std::move(report));
    database->migrate();
    database->seedDefaultServices();
    database->seedDemoTargets();
    registry.load(database);
    log(LogLevel::Info, "database opened: %s", path.c_str());
    return database;
}

void endMonitorNow(const std::shared_ptr<DatabaseManager>& database, int signalNumber,
                   std::chrono::milliseconds patience) {
    // The stuck thread may hold a lock that closing needs, even the allocator's own:
    // when the close does not come back in time, the process ends without it.
    std::thread([signalNumber, patience] {
        std::this_thread::sleep_for(patience * 4);
        // Even the log may be held by the stuck thread: the end does not wait for it.
        std::thread([signalNumber, patience] {
            std::this_thread::sleep_for(patience);
            std::_Exit(128 + signalNumber);
        }).detach();
        log(LogLevel::Warn, "The database could not be closed in time and is left to recover at the next start");
        std::_Exit(128 + signalNumber);
    }).detach();
    if (database && !database->closeWithin(patience))
        log(LogLevel::Warn, "The database was busy and is left to recover at the next start");
    log(LogLevel::Info, "Skerrywatch ended by signal %d", signalNumber);
    std::_Exit(128 + signalNumber);
}

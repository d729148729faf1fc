#include <sqlite3.h>

#include "logging/logger.h"
#include "storage/database_manager.h"

DatabaseManager::Replacement DatabaseManager::replaceTargetsAndCatalogue(const std::vector<Service>& catalogue,
                                                                         const std::vector<Target>& targets,
                                                                         std::string& error,
                                                                         const std::function<bool(std::size_t)>& keepGoing) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        error = "the database is not open";
        return Replacement::ClearFailed;
    }
    // The lock is held throughout, so no result of a probe worker lands inside
    // this transaction and goes with it on a rollback.
    const auto fail = [&](Replacement outcome, const char* stage) {
        error = sqlite3_errmsg(db_);
        log(LogLevel::Error, "Replacing the hosts and the catalogue failed (%s): %s", stage, error.c_str());
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        return outcome;
    };
    if (!runCached("BEGIN IMMEDIATE;")) return fail(Replacement::ClearFailed, "begin");
    if (!clearTargets() || !clearCatalogue()) return fail(Replacement::ClearFailed, "clear");
    for (const Service& service : catalogue)
        if (!insertService(service)) return fail(Replacement::StoreFailed, "services");
    // Inside this transaction a target needs no savepoint of its own, and without one
    // the connection still holds the message of a failed insert.
    const auto stop = [&] {
        sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        return Replacement::Cancelled;
    };
    std::size_t stored = 0;
    for (const Target& target : targets) {
        if (keepGoing && stored % kTargetsBetweenAsks == 0 && !keepGoing(stored)) return stop();
        if (!saveTargetRows(target)) return fail(Replacement::StoreFailed, "targets");
        ++stored;
    }
    if (keepGoing && !keepGoing(stored)) return stop();
    if (!runCached("COMMIT;")) return fail(Replacement::StoreFailed, "commit");
    return Replacement::Done;
}

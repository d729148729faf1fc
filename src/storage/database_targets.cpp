/*
 * Loads and stores targets, the services each target is probed for, and the service catalogue, on
 * one SQLite connection. Loading reads the targets first, hangs their services and probe overrides
 * on them through a hostname map, and drops damaged rows last. Saving rewrites a target as a
 * whole: its row, then its services, then its overrides, inside a savepoint that rolls back unless
 * it is committed. saveTargetRows and runNamed take no lock and count on their caller holding
 * mutex_ and having opened the savepoint or transaction. Renaming a service uses a transaction of
 * its own, because the name is repeated across several tables.
 */
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "logging/logger.h"
#include "storage/database_manager.h"
#include "storage/sqlite_statement.h"

namespace {

// loadTargets reads these columns by position, 0 for hostname to 7 for address_family, so a change
// of order here has to be made there too.
constexpr const char* kSelectTargets =
    "SELECT hostname, ip_address, description, enabled, scan_period, alarm_mode, group_name, address_family "
    "FROM targets ORDER BY group_name, hostname;";
// Every target's services in one read, each target's in insertion order.
constexpr const char* kSelectTargetServices =
    "SELECT svc_name, protocol, port, http_expected_status, hostname FROM target_services ORDER BY hostname, id;";
// Columns 0 to 3 match those of kSelectTargetServices, which lets serviceFromRow read both
// results. Column 4 differs: is_default here, the hostname there, so the callers read it
// themselves.
constexpr const char* kSelectCatalogue =
    "SELECT svc_name, protocol, port, http_expected_status, is_default FROM services "
    "ORDER BY is_default DESC, protocol, port;";
// On a conflict REPLACE deletes the old row and inserts a new one rather than updating it, so
// every column has to be supplied; one left out would fall back to its default.
constexpr const char* kSaveTarget =
    "INSERT OR REPLACE INTO targets (hostname, ip_address, description, enabled, scan_period, alarm_mode, "
    "group_name, address_family) VALUES (?, ?, ?, ?, ?, ?, ?, ?);";
constexpr const char* kDeleteTargetServices = "DELETE FROM target_services WHERE hostname = ?;";
constexpr const char* kInsertTargetService =
    "INSERT INTO target_services (hostname, svc_name, protocol, port, http_expected_status) VALUES (?, ?, ?, ?, ?);";
constexpr const char* kDeleteTarget = "DELETE FROM targets WHERE hostname = ?;";
// A row that breaks a uniqueness rule is dropped without an error, so insertService also returns
// true when nothing was added.
constexpr const char* kInsertService =
    "INSERT OR IGNORE INTO services (svc_name, protocol, port, http_expected_status, is_default) "
    "VALUES (?, ?, ?, ?, ?);";
constexpr const char* kDeleteService = "DELETE FROM services WHERE protocol = ? AND port = ?;";

// Found by protocol and port, not by the old name: those two identify the service, while the name
// and the expected status are what an edit may change.
constexpr const char* kRenameCatalogueRow =
    "UPDATE services SET svc_name = :new, http_expected_status = :status WHERE protocol = :proto AND port = :port;";
constexpr const char* kRenameTargetServices =
    "UPDATE target_services SET svc_name = :new, http_expected_status = :status "
    "WHERE protocol = :proto AND port = :port;";
// A plain UPDATE, unlike the one for overrides: if the new name breaks a uniqueness rule the
// statement fails, and updateService then undoes the whole rename.
constexpr const char* kRenameHistory =
    "UPDATE scan_results SET svc_name = :new WHERE svc_name = :old AND protocol = :proto AND port = :port;";
constexpr const char* kRenameLatest =
    "UPDATE latest_scan_results SET svc_name = :new WHERE svc_name = :old AND protocol = :proto AND port = :port;";
constexpr const char* kRenameOutages =
    "UPDATE outages SET svc_name = :new WHERE svc_name = :old AND protocol = :proto AND port = :port;";
// Matches on the name alone, so rows under the old name move whatever protocol or port they came
// from.
constexpr const char* kRenameDaily = "UPDATE scan_daily SET svc_name = :new WHERE svc_name = :old;";
// An override already under the new name gives way, as it does in memory.
constexpr const char* kRenameOverrides =
    "UPDATE OR REPLACE target_http_overrides SET svc_name = :new WHERE svc_name = :old;";

// A stored service; ICMP has no port whatever the row says. A row whose protocol
// text is none of the five is damaged: it is skipped with a warning naming it, so
// that the rest still loads.
std::optional<Service> serviceFromRow(const SqliteStatement& row, bool isDefault, const std::string& owner) {
    Service service;
    service.name = row.text(0);
    const std::string protocol = row.text(1);
    try {
        service.protocol = parseProtocol(protocol);
    } catch (const std::invalid_argument&) {
        log(LogLevel::Warn, "Skipped the damaged service '%s' of %s: unknown protocol '%s'", service.name.c_str(),
            owner.c_str(), protocol.c_str());
        return std::nullopt;
    }
    // An ICMP row stored with port 7 loads with port 0, so a stray number cannot make two ICMP
    // entries look like different endpoints.
    service.port = service.protocol == Protocol::ICMP ? 0 : static_cast<std::uint16_t>(row.int64(2));
    service.httpExpectedStatus = row.int32(3);
    service.isDefault = isDefault;
    return service;
}

// Savepoints nest, so a save inside a caller's transaction stays part of it.
class Savepoint {
public:
    // The autocommit flag has to be read before SAVEPOINT runs, since SAVEPOINT itself turns
    // autocommit off. Nonzero means that no transaction was open, so this savepoint starts one and
    // has to end it.
    Savepoint(sqlite3* db, const char* name) : db_(db), name_(name), outermost_(sqlite3_get_autocommit(db) != 0) {
        started_ = run("SAVEPOINT ");
    }
    ~Savepoint() {
        if (!started_) return;
        // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack; the RELEASE
        // after it takes it off. If a transaction is still open then and this savepoint started
        // it, a full ROLLBACK ends it. A nested savepoint skips that step, because it would throw
        // away the caller's work too.
        run("ROLLBACK TO ");
        run("RELEASE ");
        if (outermost_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    }
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    // Releasing the outermost savepoint commits, which can fail (a full disk, a
    // deferred constraint); the destructor then rolls back instead of leaving
    // the transaction open under every later write.
    bool commit() {
        if (!started_ || run("RELEASE ")) {
            // Clearing the flag disarms the destructor. After a failed RELEASE it stays set, so
            // the destructor still rolls back.
            started_ = false;
            return true;
        }
        return false;
    }

private:
    // Joins verb, name and semicolon, so "ROLLBACK TO " with save_target gives "ROLLBACK TO
    // save_target;". The verb has to end in a space, and the name goes in unquoted, so it must be
    // a plain SQL identifier.
    bool run(const char* verb) {
        return sqlite3_exec(db_, (verb + name_ + ";").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    sqlite3* db_;
    std::string name_;
    bool outermost_;
    bool started_ = false;
};

}  // namespace

std::vector<Target> DatabaseManager::loadTargets() {
    std::lock_guard lock(mutex_);
    std::vector<Target> targets;
    if (!db_) return targets;
    {
        SqliteStatement rows(cachedStatement(kSelectTargets));
        if (!rows) {
            log(LogLevel::Error, "Load targets prepare statement failed: %s", sqlite3_errmsg(db_));
            return targets;
        }
        while (rows.step() == SQLITE_ROW) {
            Target target;
            target.hostname = rows.text(0);
            target.ipAddress = rows.text(1);
            target.description = rows.text(2);
            target.enabled = rows.int64(3) != 0;
            target.scanPeriod = rows.int32(4);
            target.alarmModeOverride = rows.int32(5);
            target.group = rows.text(6);
            // A number no build knows (a newer file, a damaged row) means every address.
            target.addressFamily = addressFamilyFromNumber(rows.int64(7)).value_or(AddressFamily::Automatic);
            targets.push_back(std::move(target));
        }
    }
    // The map points into the targets vector, so nothing may be added to or removed from that
    // vector until the services and overrides are attached. That is why damaged targets are erased
    // only after loadProbeOverrides.
    std::unordered_map<std::string, Target*> byHostname;
    for (Target& target : targets) byHostname.emplace(target.hostname, &target);
    {
        SqliteStatement rows(cachedStatement(kSelectTargetServices));
        if (!rows) log(LogLevel::Error, "Load target services prepare statement failed: %s", sqlite3_errmsg(db_));
        while (rows && rows.step() == SQLITE_ROW) {
            const auto owner = byHostname.find(rows.text(4));
            // A service row whose hostname has no loaded target is passed over.
            if (owner == byHostname.end()) continue;
            Target& target = *owner->second;
            std::optional<Service> service = serviceFromRow(rows, false, "target '" + target.hostname + "'");
            if (!service) continue;
            bool duplicate = false;
            // The first row of an endpoint wins. As rows come in id order, that is the one with
            // the lowest id, and a later row for the same endpoint is left out even under another
            // name.
            for (const Service& existing : target.services) duplicate = duplicate || existing.sameEndpoint(*service);
            if (!duplicate) target.services.push_back(std::move(*service));
        }
    }
    loadProbeOverrides(byHostname);
    // A row no editor or import lets in (a control character, an endless hostname) is
    // damage: skipped, with a warning that does not repeat the damaged text.
    const auto damaged = std::remove_if(targets.begin(), targets.end(), [](const Target& target) {
        const auto problem = targetTextProblem(target);
        if (problem)
            log(LogLevel::Warn, "Skipped a damaged target of %zu bytes: %s", target.hostname.size(), problem->c_str());
        return problem.has_value();
    });
    // remove_if only moves the kept targets to the front; this cuts off the rest. Their rows stay
    // in the database.
    targets.erase(damaged, targets.end());
    return targets;
}

std::vector<Service> DatabaseManager::loadCatalogue() {
    std::lock_guard lock(mutex_);
    std::vector<Service> catalogue;
    SqliteStatement rows(cachedStatement(kSelectCatalogue));
    if (!rows) return catalogue;
    while (rows.step() == SQLITE_ROW)
        if (std::optional<Service> service = serviceFromRow(rows, rows.int64(4) != 0, "the catalogue"))
            catalogue.push_back(std::move(*service));
    return catalogue;
}

bool DatabaseManager::saveTarget(const Target& target) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    // One savepoint, so a failure part-way leaves the stored target as it was.
    Savepoint savepoint(db_, "save_target");
    // Returning here without a commit lets the savepoint's destructor undo whatever saveTargetRows
    // had already written.
    if (!saveTargetRows(target)) return false;
    if (!savepoint.commit()) {
        log(LogLevel::Error, "Save target commit failed: %s", sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

// Needs mutex_ held and a savepoint open, since it can fail between two writes and undoes nothing
// itself. The block around the first statement gives it back, reset, before the next ones run.
bool DatabaseManager::saveTargetRows(const Target& target) {
    {
        SqliteStatement insert(cachedStatement(kSaveTarget));
        if (!insert) {
            log(LogLevel::Error, "Save target prepare statement failed: %s", sqlite3_errmsg(db_));
            return false;
        }
        insert.bind(1, target.hostname);
        insert.bind(2, target.ipAddress);
        insert.bind(3, target.description);
        insert.bind(4, std::int64_t{target.enabled ? 1 : 0});
        insert.bind(5, std::int64_t{target.scanPeriod});
        insert.bind(6, std::int64_t{target.alarmModeOverride});
        insert.bind(7, target.group);
        insert.bind(8, std::int64_t{static_cast<std::int64_t>(target.addressFamily)});
        if (!insert.run()) {
            log(LogLevel::Error, "Save target step execution failed: %s", sqlite3_errmsg(db_));
            return false;
        }
    }
    // The stored services are cleared and inserted again from the target, so one removed in memory
    // also disappears from the table, and the new ids follow the order of target.services.
    if (SqliteStatement remove(cachedStatement(kDeleteTargetServices)); remove) {
        remove.bind(1, target.hostname);
        remove.run();
    }
    for (const Service& service : target.services) {
        SqliteStatement insert(cachedStatement(kInsertTargetService));
        if (!insert) return false;
        insert.bind(1, target.hostname);
        insert.bind(2, service.name);
        insert.bind(3, std::string(protocolName(service.protocol)));
        insert.bind(4, std::int64_t{service.port});
        insert.bind(5, std::int64_t{service.httpExpectedStatus});
        if (!insert.run()) {
            log(LogLevel::Error, "Save target services insert failed: %s", sqlite3_errmsg(db_));
            return false;
        }
    }
    return saveProbeOverrides(target);
}

bool DatabaseManager::removeTarget(const std::string& hostname) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    SqliteStatement remove(cachedStatement(kDeleteTarget));
    if (!remove) {
        log(LogLevel::Error, "Remove target prepare statement failed: %s", sqlite3_errmsg(db_));
        return false;
    }
    remove.bind(1, hostname);
    // The target's services go with it (ON DELETE CASCADE); its history stays.
    return remove.run();
}

// Stores a target that may have changed its hostname. Going from "a" to "b" deletes row "a" and
// writes row "b" in one unit; with the name unchanged nothing is deleted and this amounts to
// saveTarget.
bool DatabaseManager::replaceTarget(const std::string& oldHostname, const Target& target) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    // The old row goes only when the new one is stored.
    Savepoint savepoint(db_, "replace_target");
    if (oldHostname != target.hostname) {
        SqliteStatement remove(cachedStatement(kDeleteTarget));
        if (remove) {
            remove.bind(1, oldHostname);
            remove.run();
        } else {
            log(LogLevel::Error, "Remove target prepare statement failed: %s", sqlite3_errmsg(db_));
        }
    }
    // saveTarget locks mutex_ again on this thread, so the mutex has to be a recursive one. Its
    // savepoint nests in this one: its release only merges the rows into the outer savepoint, and
    // if it fails the destructor here brings the old row back.
    if (!saveTarget(target)) return false;
    if (!savepoint.commit()) {
        log(LogLevel::Error, "Replace target commit failed: %s", sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool DatabaseManager::insertService(const Service& service) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    SqliteStatement insert(cachedStatement(kInsertService));
    if (!insert) return false;
    insert.bind(1, service.name);
    insert.bind(2, std::string(protocolName(service.protocol)));
    insert.bind(3, std::int64_t{service.port});
    insert.bind(4, std::int64_t{service.httpExpectedStatus});
    insert.bind(5, std::int64_t{service.isDefault ? 1 : 0});
    return insert.run();
}

bool DatabaseManager::removeService(const Service& service) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    SqliteStatement remove(cachedStatement(kDeleteService));
    if (!remove) return false;
    remove.bind(1, std::string(protocolName(service.protocol)));
    remove.bind(2, std::int64_t{service.port});
    return remove.run();
}

// Binds all five names for whichever statement it is given; bindNamed skips those the SQL does not
// contain, so one call serves every step. A statement that matches no row still counts as success.
bool DatabaseManager::runNamed(const char* sql, const std::string& newName, const std::string& oldName,
                               const Service& service, std::string& error) {
    SqliteStatement statement(cachedStatement(sql));
    if (!statement) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    statement.bindNamed(":new", newName);
    statement.bindNamed(":old", oldName);
    statement.bindNamed(":proto", std::string(protocolName(service.protocol)));
    statement.bindNamed(":port", std::int64_t{service.port});
    statement.bindNamed(":status", std::int64_t{service.httpExpectedStatus});
    if (statement.run()) return true;
    error = sqlite3_errmsg(db_);
    return false;
}

bool DatabaseManager::updateService(const std::string& oldName, const Service& service) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    std::string error;
    // IMMEDIATE takes the write lock at the start, so a busy database is noticed before anything
    // has changed. BEGIN cannot nest, so this method fails when called inside an open savepoint or
    // transaction.
    if (!runCached("BEGIN IMMEDIATE;", &error)) {
        log(LogLevel::Error, "Update service could not begin transaction: %s", error.c_str());
        return false;
    }
    const bool renamed = oldName != service.name;
    struct Step {
        const char* sql;
        const char* label;
        bool onRenameOnly;
    };
    // Results are keyed by name, so a rename rewrites the history, both derived tables and the outages.
    static constexpr Step kSteps[] = {
        {kRenameCatalogueRow, "catalogue row", false}, {kRenameTargetServices, "target services", false},
        {kRenameHistory, "scan history", true},        {kRenameLatest, "latest results", true},
        {kRenameDaily, "daily rollup", true},          {kRenameOverrides, "probe overrides", true},
        {kRenameOutages, "outages", true},
    };
    const char* failed = nullptr;
    for (const Step& step : kSteps) {
        // A change of status alone runs the first two steps; a rename runs all seven.
        if (step.onRenameOnly && !renamed) continue;
        if (!runNamed(step.sql, service.name, oldName, service, error)) {
            failed = step.label;
            break;
        }
    }
    if (!failed && !runCached("COMMIT;", &error)) failed = "commit";
    if (failed) {
        log(LogLevel::Error, "Update service (%s) failed: %s", failed, error.c_str());
        // Also needed after a failed COMMIT, which can leave the transaction open. The error text
        // was copied into a string earlier, so the rollback cannot replace the message being
        // logged.
        runCached("ROLLBACK;");
        return false;
    }
    if (renamed) log(LogLevel::Info, "Service '%s' renamed to '%s'", oldName.c_str(), service.name.c_str());
    else log(LogLevel::Info, "Service '%s' updated", service.name.c_str());
    return true;
}

bool DatabaseManager::clearCatalogue() {
    std::lock_guard lock(mutex_);
    return exec("DELETE FROM services");
}

bool DatabaseManager::clearTargets() {
    std::lock_guard lock(mutex_);
    // Services go before the targets they belong to, and if the first delete fails the targets are
    // not touched.
    return exec("DELETE FROM target_services") && exec("DELETE FROM targets");
}

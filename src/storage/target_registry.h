#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/service.h"
#include "model/target.h"
#include "model/target_snapshot.h"

class DatabaseManager;

// The in-memory targets and service catalogue, loaded from the database and
// writing every change through to it inside the same locked step. Lock order: this
// registry's mutex, then the database's.
//
// Changes and the in-place reads (`targets`, `catalogue`) belong to the interface
// thread; other threads read only through `snapshotTargets`, which hands out one
// shared list until the next change instead of a copy for every caller.
class TargetRegistry {
public:
    // The program's registry. Tests construct registries of their own.
    static TargetRegistry& instance();

    TargetRegistry() = default;
    TargetRegistry(const TargetRegistry&) = delete;
    TargetRegistry& operator=(const TargetRegistry&) = delete;

    // Keeps `database` and replaces both lists from it; damaged service rows are
    // skipped (DatabaseManager::loadTargets).
    void load(std::shared_ptr<DatabaseManager> database);
    // The same with lists read from `database` beforehand, on another thread, so that
    // the interface thread only takes them over.
    void install(std::shared_ptr<DatabaseManager> database, std::vector<Service> catalogue,
                 std::vector<Target> targets);

    TargetSnapshot snapshotTargets() const;
    // The index of the first target with exactly this hostname, or -1.
    int indexOfHostname(const std::string& hostname) const;

    void addTarget(const Target& target);
    void updateTarget(const Target& target);
    void removeTargetAt(int index);

    void addCatalogueService(const Service& service);
    bool updateCatalogueService(int index, const Service& service);
    void removeCatalogueServiceAt(int index);

    const std::vector<Target>& targets() const { return targets_; }
    const std::vector<Service>& catalogue() const { return catalogue_; }
    std::shared_ptr<DatabaseManager> database() const;

private:
    mutable std::mutex mutex_;
    std::vector<Service> catalogue_;
    std::vector<Target> targets_;
    // The shared copy of `targets_`; null once a change made it stale.
    mutable std::shared_ptr<const std::vector<Target>> snapshot_;
    std::shared_ptr<DatabaseManager> database_;
};

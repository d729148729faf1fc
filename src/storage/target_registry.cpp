/*
 * Keeps the target list and the service catalogue in memory and passes changes on to the database
 * when one is attached; without one it works in memory alone. Readers get a shared, read-only copy
 * of the targets, built on demand and dropped whenever the list changes. The database is called
 * with mutex_ held, so the registry's lock comes before the database's, and code holding the
 * latter must not call back in here.
 */
#include "storage/target_registry.h"

#include "storage/database_manager.h"

namespace {

// The sign is tested first because the cast would turn -1 into a huge number. A list of 3 accepts
// 0 to 2, and an empty list accepts nothing.
bool insideList(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

}  // namespace

TargetRegistry& TargetRegistry::instance() {
    // Never destroyed: threads may still read it while the process ends.
    static TargetRegistry* registry = new TargetRegistry();
    return *registry;
}

void TargetRegistry::load(std::shared_ptr<DatabaseManager> database) {
    std::lock_guard lock(mutex_);
    database_ = std::move(database);
    // With a null database the lists already in memory stay as they are.
    if (!database_) return;
    std::vector<Service> catalogue = database_->loadCatalogue();
    std::vector<Target> targets = database_->loadTargets();
    catalogue_ = std::move(catalogue);
    targets_ = std::move(targets);
    snapshot_.reset();
}

void TargetRegistry::install(std::shared_ptr<DatabaseManager> database, std::vector<Service> catalogue,
                             std::vector<Target> targets) {
    std::lock_guard lock(mutex_);
    database_ = std::move(database);
    catalogue_ = std::move(catalogue);
    targets_ = std::move(targets);
    snapshot_.reset();
}

// Copies the list only on the first call after a change; later calls share that copy. Any method
// that alters targets_ has to reset snapshot_, or readers keep getting the old list.
TargetSnapshot TargetRegistry::snapshotTargets() const {
    std::lock_guard lock(mutex_);
    if (!snapshot_) snapshot_ = std::make_shared<const std::vector<Target>>(targets_);
    return TargetSnapshot(snapshot_);
}

// Takes no lock, so the caller must hold mutex_. Returns the first exact match, or -1.
int TargetRegistry::indexOfHostname(const std::string& hostname) const {
    for (std::size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].hostname == hostname) return static_cast<int>(i);
    return -1;
}

void TargetRegistry::addTarget(const Target& target) {
    std::lock_guard lock(mutex_);
    targets_.push_back(target);
    snapshot_.reset();
    if (database_) database_->saveTarget(target);
}

void TargetRegistry::updateTarget(const Target& target) {
    std::lock_guard lock(mutex_);
    const int index = indexOfHostname(target.hostname);
    // A target that is not in the list is not written either, so the database
    // does not grow a host the list does not show.
    if (index < 0) return;
    targets_[static_cast<std::size_t>(index)] = target;
    snapshot_.reset();
    if (database_) database_->replaceTarget(target.hostname, target);
}

void TargetRegistry::removeTargetAt(int index) {
    std::lock_guard lock(mutex_);
    if (!insideList(index, targets_.size())) return;
    const auto position = targets_.begin() + index;
    // Runs before the erase, which would leave position pointing at a different target or past the
    // end.
    if (database_) database_->removeTarget(position->hostname);
    targets_.erase(position);
    snapshot_.reset();
}

void TargetRegistry::addCatalogueService(const Service& service) {
    std::lock_guard lock(mutex_);
    for (const Service& existing : catalogue_)
        if (existing.sameEndpoint(service)) return;
    catalogue_.push_back(service);
    if (database_) database_->insertService(service);
}

bool TargetRegistry::updateCatalogueService(int index, const Service& service) {
    std::lock_guard lock(mutex_);
    if (!insideList(index, catalogue_.size())) return false;
    Service& entry = catalogue_[static_cast<std::size_t>(index)];
    // The endpoint must be unchanged, as the database finds the rows by it. This also turns away
    // an index that has come to mean another entry.
    if (!entry.sameEndpoint(service)) return false;
    // A copy, since entry.name is overwritten below while the old name is still needed to find the
    // overrides.
    const std::string oldName = entry.name;
    // The database decides first: a rename that collides with stored results
    // changes nothing anywhere.
    if (database_ && !database_->updateService(oldName, service)) return false;
    entry.name = service.name;
    entry.httpExpectedStatus = service.httpExpectedStatus;
    const bool renamed = oldName != service.name;
    snapshot_.reset();
    for (Target& target : targets_) {
        for (Service& copy : target.services) {
            if (!copy.sameEndpoint(service)) continue;
            copy.name = service.name;
            copy.httpExpectedStatus = service.httpExpectedStatus;
        }
        if (!renamed) continue;
        // Overrides are keyed by service name, so a rename has to move them. With Web at 301 and
        // Site at 200, renaming Web to Site leaves only Site at 301, the same outcome as the
        // UPDATE OR REPLACE in the database.
        if (const auto found = target.httpProbeOverrides.find(oldName); found != target.httpProbeOverrides.end()) {
            const std::int32_t status = found->second;
            target.httpProbeOverrides.erase(found);
            target.httpProbeOverrides[service.name] = status;
        }
    }
    return true;
}

void TargetRegistry::removeCatalogueServiceAt(int index) {
    std::lock_guard lock(mutex_);
    if (!insideList(index, catalogue_.size())) return;
    const auto position = catalogue_.begin() + index;
    // Built-in entries stay; targets keep their copies of a removed one.
    if (position->isDefault) return;
    if (database_) database_->removeService(*position);
    catalogue_.erase(position);
}

std::shared_ptr<DatabaseManager> TargetRegistry::database() const {
    std::lock_guard lock(mutex_);
    return database_;
}

#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/target.h"

// An immutable list of targets shared by everyone who reads it: the registry hands
// the same one out until the list changes, so readers hold a reference instead of a
// copy. Two snapshots with the same `identity` hold the same list.
class TargetSnapshot {
public:
    TargetSnapshot() : list_(std::make_shared<const std::vector<Target>>()) {}
    // A fresh snapshot of its own.
    TargetSnapshot(std::vector<Target> targets)  // NOLINT: implicit on purpose, a list is a snapshot
        : list_(std::make_shared<const std::vector<Target>>(std::move(targets))) {}
    TargetSnapshot(std::initializer_list<Target> targets) : TargetSnapshot(std::vector<Target>(targets)) {}
    explicit TargetSnapshot(std::shared_ptr<const std::vector<Target>> list)
        : list_(list ? std::move(list) : std::make_shared<const std::vector<Target>>()) {}

    const std::vector<Target>& all() const { return *list_; }
    operator const std::vector<Target>&() const { return *list_; }  // NOLINT: reads like the list
    std::size_t size() const { return list_->size(); }
    bool empty() const { return list_->empty(); }
    const Target& operator[](std::size_t index) const { return (*list_)[index]; }
    std::vector<Target>::const_iterator begin() const { return list_->begin(); }
    std::vector<Target>::const_iterator end() const { return list_->end(); }

    const void* identity() const { return list_.get(); }
    // One target of the list, kept alive by the list it belongs to.
    std::shared_ptr<const Target> share(const Target& target) const { return {list_, &target}; }

private:
    std::shared_ptr<const std::vector<Target>> list_;
};

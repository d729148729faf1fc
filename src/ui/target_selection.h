#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/target.h"

namespace ui {

// The index of the target whose hostname equals `savedHost` byte for byte; 0 when
// nothing is saved or no target matches.
std::size_t indexOfSavedHost(const std::vector<Target>& targets, const std::string& savedHost);

// The index to select after deleting `deleted` while `selected` was shown: the same
// target when one above it went, otherwise the one that moved into its place (the
// caller clamps to the new last index).
std::size_t selectionAfterDelete(std::size_t deleted, std::size_t selected);

// Results refresh the uptime card at most once a minute; `lastRefresh` 0 means never.
inline constexpr std::int64_t kUptimeRefreshSeconds = 60;
bool uptimeRefreshDue(std::int64_t lastRefresh, std::int64_t now);

}  // namespace ui

/*
 * Stateless helpers for picking a row in a target list and for timing the uptime refresh.
 */
#include "ui/target_selection.h"

namespace ui {

std::size_t indexOfSavedHost(const std::vector<Target>& targets, const std::string& savedHost) {
    if (savedHost.empty()) return 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].hostname == savedHost) return i;
    }
    return 0;
}

std::size_t selectionAfterDelete(std::size_t deleted, std::size_t selected) {
    // Deleting 1 with 3 selected gives 2; deleting 3 itself keeps 3.
    return deleted < selected ? selected - 1 : selected;
}

bool uptimeRefreshDue(std::int64_t lastRefresh, std::int64_t now) {
    return lastRefresh == 0 || now - lastRefresh >= kUptimeRefreshSeconds;
}

}  // namespace ui

/*
 * Compares an old and a new adapter list and works out what carries over, matching by interface
 * index within a run and by name for a saved choice. It only computes positions and changes
 * neither list.
 */
#include "net/adapter_refresh.h"

#include <algorithm>

namespace net {
namespace {

std::optional<std::size_t> positionOfLuid(const std::vector<AdapterInfo>& adapters, std::uint64_t luid)
{
    const auto found = std::find_if(adapters.begin(), adapters.end(),
                                    [luid](const AdapterInfo& adapter) { return adapter.luid == luid; });
    if (found == adapters.end()) return std::nullopt;
    return static_cast<std::size_t>(found - adapters.begin());
}

}  // namespace

AdapterRefreshPlan planAdapterRefresh(const std::vector<AdapterInfo>& current, const std::vector<AdapterInfo>& fresh,
                                      std::size_t selected)
{
    AdapterRefreshPlan plan;
    plan.selected = selected;
    // Compares every field and the order. For equal lists reusedFrom stays empty and the selection
    // is unchanged.
    if (fresh == current) return plan;
    plan.changed = true;
    // With old indexes 2, 3, new indexes 3, 5 and position 1 selected, reusedFrom becomes {1,
    // none} and selected becomes 0.
    for (const AdapterInfo& adapter : fresh) plan.reusedFrom.push_back(positionOfLuid(current, adapter.luid));
    plan.selected = 0;
    if (selected < current.size()) {
        if (const auto position = positionOfLuid(fresh, current[selected].luid)) plan.selected = *position;
    }
    return plan;
}

std::size_t indexOfSavedAdapter(const std::vector<AdapterInfo>& adapters, const std::string& savedName)
{
    if (savedName.empty()) return 0;
    const auto found = std::find_if(adapters.begin(), adapters.end(),
                                    [&](const AdapterInfo& adapter) { return adapter.name == savedName; });
    return found == adapters.end() ? 0 : static_cast<std::size_t>(found - adapters.begin());
}

}  // namespace net

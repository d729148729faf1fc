#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "net/adapter_info.h"

namespace net {

// What a re-enumeration changes in a window's adapter list.
struct AdapterRefreshPlan {
    bool changed = false;
    // For each new entry, the old entry with the same interface index, whose monitor it keeps.
    std::vector<std::optional<std::size_t>> reusedFrom;
    // The new position of the shown adapter, or 0 when it is gone.
    std::size_t selected = 0;
};

AdapterRefreshPlan planAdapterRefresh(const std::vector<AdapterInfo>& current, const std::vector<AdapterInfo>& fresh,
                                      std::size_t selected);

// The position of the adapter with the remembered name; 0 when none has it.
std::size_t indexOfSavedAdapter(const std::vector<AdapterInfo>& adapters, const std::string& savedName);

}  // namespace net

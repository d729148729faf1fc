#pragma once

#include <functional>
#include <vector>

#include "net/adapter_counters.h"
#include "net/adapter_info.h"

namespace net {

// Where a window's adapters and their counters come from; tests hand in a prepared tree.
struct AdapterSource {
    std::function<std::vector<AdapterInfo>()> enumerate;
    std::function<TrafficCounters(const AdapterInfo&)> readCounters;
};

// The machine's adapters and counters.
AdapterSource machineAdapterSource();

}  // namespace net

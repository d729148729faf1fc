#pragma once

#include <cstdint>
#include <filesystem>

#include "net/adapter_info.h"

namespace net {

struct TrafficCounters {
    std::uint64_t received = 0;  // bytes
    std::uint64_t sent = 0;      // bytes
    bool valid = false;
};

// The adapter's byte counters, found by its interface index. Not valid for the
// placeholder record, an index of 0, or an interface that is gone.
TrafficCounters readCounters(const AdapterInfo& adapter, const std::filesystem::path& sysfsRoot = "/sys");

}  // namespace net

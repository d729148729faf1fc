#pragma once

#include <cstdint>
#include <memory>

#include "model/service.h"
#include "model/target.h"

// One probe to run. All jobs of one target in one pass share the target's copy.
struct ScanJob {
    std::shared_ptr<const Target> target;
    Service service;
    std::int64_t queuedAt = 0;  // the pass's wall-clock seconds
};

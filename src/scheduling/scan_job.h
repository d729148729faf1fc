#pragma once

#include <cstdint>
#include <memory>

#include "model/service.h"
#include "model/target.h"

// One probe to run. Jobs point into the registry's shared snapshot of the targets.
struct ScanJob {
    std::shared_ptr<const Target> target;
    Service service;
    std::int64_t queuedAt = 0;  // the pass's wall-clock seconds
};

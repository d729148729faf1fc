#include "scheduling/worker_count.h"

#include <algorithm>

unsigned probeWorkerCount(unsigned hardwareThreads) {
    if (hardwareThreads == 0) return 4;
    return std::max(4u, std::min(hardwareThreads, 8u) * 2);
}

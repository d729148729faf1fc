/*
 * Sizes the probe worker pool from the hardware threads and its cap from the open-file limit.
 */
#include "scheduling/worker_count.h"

#include <sys/resource.h>

#include <algorithm>

unsigned probeWorkerCount(unsigned hardwareThreads) {
    if (hardwareThreads == 0) return 4;
    return std::max(4u, std::min(hardwareThreads, 8u) * 2);
}

unsigned probeWorkerCap(std::uint64_t openFileLimit) {
    return static_cast<unsigned>(std::clamp<std::uint64_t>(openFileLimit / 2, 256, 1024));
}

unsigned probeWorkerCapOfThisProcess() {
    rlimit files{};
    // A failed query or an unlimited setting passes 0, which is clamped to 256.
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return probeWorkerCap(0);
    return probeWorkerCap(files.rlim_cur);
}

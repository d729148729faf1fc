#pragma once

#include <cstdint>
#include <string>

#include "model/protocol.h"

// What is known of one service of one host: its latest result and whether it is in
// an outage.
struct ServiceState {
    std::string hostname;
    std::string serviceName;
    bool scanned = false;  // false: no result yet
    ProbeStatus status = ProbeStatus::Error;
    std::int64_t scannedAt = 0;
    std::int64_t latencyMs = -1;
    std::string reason;
    int failuresInRow = 0;  // failed checks that count towards an outage
    bool inOutage = false;
    std::int64_t outageStartedAt = 0;
};

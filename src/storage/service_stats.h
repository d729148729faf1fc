#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/protocol.h"

// Counts, latencies and times of one service of one host. The defaults are the
// values for "no data".
struct ServiceStats {
    std::string serviceName;
    std::int32_t total = 0;
    std::int32_t available = 0;
    std::int32_t timeouts = 0;
    std::int32_t refused = 0;
    std::int32_t errors = 0;
    std::int64_t fastestMs = -1;
    std::int64_t averageMs = -1;
    std::int64_t slowestMs = -1;
    std::int64_t lastAvailableAt = 0;  // Unix seconds; 0 when never available
    std::int64_t lastScannedAt = 0;    // Unix seconds; 0 when never scanned
    ProbeStatus currentStatus = ProbeStatus::Error;
    bool hasData = false;
    // HTTPS: the end of the last certificate seen (Unix seconds, or
    // kCertificateExpiryUnknown); nothing when none was seen.
    std::optional<std::int64_t> certificateExpiresAt;
};

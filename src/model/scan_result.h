#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/protocol.h"

// One finished probe.
struct ScanResult {
    std::string hostname;
    std::string serviceName;
    Protocol protocol = Protocol::ICMP;
    std::uint16_t port = 0;
    ProbeStatus status = ProbeStatus::Error;
    std::int64_t latencyMs = -1;
    std::int64_t scannedAt = 0;
    std::string details;
    // Why the probe did not find the service available, as the probe put it; empty otherwise.
    std::string reason;
    // HTTPS: when the certificate the server sent ends (Unix seconds, or
    // kCertificateExpiryUnknown); nothing when none was received.
    std::optional<std::int64_t> certificateExpiresAt;
};

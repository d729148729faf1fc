#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/protocol.h"

// What one probe found out. A fresh result is an error, so every path that does
// not reach a classification reports one.
struct ProbeResult {
    ProbeStatus status = ProbeStatus::Error;
    std::int64_t latencyMs = -1;  // milliseconds when available, else -1
    std::string details;          // "HTTP:<code>" for web probes, else empty
    // Why the service was not found available, in words for a person: the
    // resolver's or the system's error, the TLS verification error. Kept with the
    // latest result of the service.
    std::string reason;
};

// A probe that ended without reaching the service.
inline ProbeResult failedProbe(std::string reason, ProbeStatus status = ProbeStatus::Error)
{
    return {status, -1, {}, std::move(reason)};
}

// Probes one service of one host. Every operation blocks the calling thread for
// about its time-out at most, never throws for network conditions, and may be
// called from many threads at once on the same instance.
class Sensor {
public:
    virtual ~Sensor() = default;

    virtual ProbeResult probeIcmp(const std::string& host, std::int32_t timeoutMs) = 0;
    virtual ProbeResult probeTcp(const std::string& host, std::uint16_t port, std::int32_t timeoutMs) = 0;
    virtual ProbeResult probeUdp(const std::string& host, std::uint16_t port, std::int32_t timeoutMs) = 0;
    virtual ProbeResult probeHttp(const std::string& host, std::uint16_t port, std::int32_t expectedStatus,
                                  std::int32_t timeoutMs) = 0;
    virtual ProbeResult probeHttps(const std::string& host, std::uint16_t port, std::int32_t expectedStatus,
                                   std::int32_t timeoutMs) = 0;

    // Cuts every probe in progress short and makes later ones end at once, until
    // `resumeProbes`. What a probe cut short returns means nothing; callers drop it.
    virtual void interruptProbes() = 0;
    virtual void resumeProbes() = 0;
};

// The sensor of this platform. Its TLS client trusts the system's CA bundle and,
// when `extraCaFile` names a PEM file, the certificates in it as well. A TLS
// context that cannot be made affects HTTPS probes only (they report errors).
std::unique_ptr<Sensor> createSensor(const std::string& extraCaFile = {});

// The first IPv4 address the system resolver gives for `host`, in dotted form.
std::optional<std::string> resolveIpv4(const std::string& host);

// A monotonic clock in whole milliseconds; latencies are differences of it.
std::int64_t monotonicMillis();

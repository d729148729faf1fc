#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/protocol.h"

namespace metrics {

// What the endpoint says about one watched service.
struct ServiceFigures {
    std::string host;
    std::string service;
    std::string protocol;
    std::uint16_t port = 0;
    std::string group;
    // Nothing before the service's first result.
    std::optional<ProbeStatus> latestStatus;
    std::int64_t latestLatencyMs = -1;  // -1: the latest probe got no answer
    // Results since the program started, by status (available, timeout, refused, error).
    std::array<std::uint64_t, 4> probes{};
    bool outage = false;
    // Unix seconds at which the certificate ends, for web services that have one.
    std::optional<std::int64_t> certificateExpiry;
};

// What the endpoint says about the monitor itself.
struct ProgramFigures {
    std::optional<double> lastPassSeconds;  // nothing until a pass has ended
    unsigned probeWorkers = 0;
    std::uint64_t resultsUnsaved = 0;
    std::string version;
};

// A label value as the text format writes it between quotes: backslash, double
// quote and line feed escaped.
std::string escapeLabelValue(std::string_view value);

// The Prometheus text exposition format 0.0.4.
std::string buildExposition(const std::vector<ServiceFigures>& services, const ProgramFigures& program);

inline constexpr const char* kExpositionContentType = "text/plain; version=0.0.4; charset=utf-8";

}  // namespace metrics

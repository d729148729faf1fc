#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "metrics/exposition.h"
#include "model/scan_result.h"
#include "model/target.h"

class OutageTracker;

namespace metrics {

// The figures a scrape reports, kept up to date as results arrive: the latest
// result and the counts since start of each service, and the services in an outage.
// Any thread may feed it or read it; each call holds its lock only briefly.
class MetricsState {
public:
    // (host name, service name)
    using OutageKey = std::pair<std::string, std::string>;

    void recordResults(const std::vector<ScanResult>& results);
    // Replaces the services that are in an outage now.
    void setOutages(std::set<OutageKey> outages);

    // One entry per service of every enabled target, in the targets' order.
    std::vector<ServiceFigures> figures(const std::vector<Target>& targets) const;

private:
    struct Latest {
        ProbeStatus status = ProbeStatus::Error;
        std::int64_t latencyMs = -1;
        std::array<std::uint64_t, 4> counts{};
        // Kept across probes that got no certificate: an outage does not change it.
        std::optional<std::int64_t> certificateExpiry;
    };
    static std::string serviceKey(const std::string& host, Protocol protocol, std::uint16_t port);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Latest> latest_;
    std::set<OutageKey> outages_;
};

// The services the tracker holds in an outage now.
std::set<MetricsState::OutageKey> openOutages(const OutageTracker& tracker);

}  // namespace metrics

/*
 * Keeps the figures for a scrape in memory between two sides. recordResults folds each batch of
 * probe results into one entry per service, and setOutages replaces the set of services in an
 * outage. figures joins both with the targets passed to it. One mutex guards the two stores, so a
 * reader sees whole batches.
 */
#include "metrics/metrics_state.h"

#include "outages/outage_tracker.h"

namespace metrics {

// The protocol byte and two port bytes, high byte first, follow the NUL: port 443 is 0x01 0xBB.
std::string MetricsState::serviceKey(const std::string& host, Protocol protocol, std::uint16_t port) {
    // A host name holds no NUL, so the key cannot be read two ways.
    std::string key = host;
    key += '\0';
    key += static_cast<char>(protocol);
    key += static_cast<char>(port >> 8);
    key += static_cast<char>(port & 0xff);
    return key;
}

void MetricsState::recordResults(const std::vector<ScanResult>& results) {
    std::lock_guard lock(mutex_);
    for (const ScanResult& result : results) {
        Latest& latest = latest_[serviceKey(result.hostname, result.protocol, result.port)];
        latest.status = result.status;
        latest.latencyMs = result.latencyMs;
        // A result without a certificate leaves the earlier end date standing.
        if (result.certificateExpiresAt) latest.certificateExpiry = result.certificateExpiresAt;
        const auto index = static_cast<std::size_t>(result.status);
        // The status number is the slot, 0 to 3; a number beyond that is not counted.
        if (index < latest.counts.size()) ++latest.counts[index];
    }
}

void MetricsState::setOutages(std::set<OutageKey> outages) {
    std::lock_guard lock(mutex_);
    // After the swap the parameter holds the old set, which is freed only once the lock is
    // released.
    outages_.swap(outages);
}

std::vector<ServiceFigures> MetricsState::figures(const std::vector<Target>& targets) const {
    std::vector<ServiceFigures> out;
    std::lock_guard lock(mutex_);
    for (const Target& target : targets) {
        if (!target.enabled) continue;
        for (const Service& service : target.services) {
            ServiceFigures& figures = out.emplace_back();
            figures.host = target.hostname;
            figures.service = service.name;
            figures.protocol = protocolName(service.protocol);
            figures.port = service.port;
            figures.group = target.group;
            // A service with no result yet keeps its entry's defaults.
            if (const auto found = latest_.find(serviceKey(target.hostname, service.protocol, service.port));
                found != latest_.end()) {
                figures.latestStatus = found->second.status;
                figures.latestLatencyMs = found->second.latencyMs;
                figures.probes = found->second.counts;
                figures.certificateExpiry = found->second.certificateExpiry;
            }
            // Outages are matched by service name, results by protocol and port.
            figures.outage = outages_.count({target.hostname, service.name}) > 0;
        }
    }
    return out;
}

std::set<MetricsState::OutageKey> openOutages(const OutageTracker& tracker) {
    std::set<MetricsState::OutageKey> open;
    for (const ServiceState& state : tracker.states())
        if (state.inOutage) open.emplace(state.hostname, state.serviceName);
    return open;
}

}  // namespace metrics

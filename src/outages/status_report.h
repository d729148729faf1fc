#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/outage_record.h"
#include "model/scan_result.h"
#include "model/target.h"

// What `skerrywatch --status` prints: one tab-separated line per service of every
// enabled target (hostname, service, state, since, latency in ms, reason), and
// whether any of them is in an outage.
struct StatusReport {
    std::vector<std::string> lines;
    bool anyInOutage = false;
};
StatusReport statusReport(const std::vector<Target>& targets, const std::vector<ScanResult>& latest,
                          const std::vector<OutageRecord>& openOutages);

// What `skerrywatch --events` prints for these outages, in their order: hostname,
// service, started, ended ("-" while ongoing), seconds (up to `now` while ongoing),
// reason, tab-separated.
std::vector<std::string> eventLines(const std::vector<OutageRecord>& outages, std::int64_t now);

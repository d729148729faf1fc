#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/outage_record.h"

namespace ui {

// One line of the Outages window: host, service, started, ended (or "ongoing"),
// duration in words and the reason, in the interface language.
using OutageRowTexts = std::array<std::string, 6>;
OutageRowTexts outageRowTexts(const OutageRecord& outage, std::int64_t now);

// Whether any cell holds `filter`, ignoring case; an empty filter matches all.
bool outageRowMatches(const OutageRowTexts& row, const std::string& filter);

// The service's last outages as the detail popup lists them: "started, duration, reason".
std::string outageSummary(const OutageRecord& outage, std::int64_t now);

}  // namespace ui

#pragma once

#include <string>
#include <vector>

#include "outages/host_condition.h"
#include "ui/host_list_rows.h"

class OutageTracker;

namespace ui {

// Per row: for a header, how many hosts of its group are in an outage; 0 for hosts.
// `conditions` holds one condition per target (missing ones count as not in outage).
std::vector<int> headerOutageCounts(const std::vector<HostRow>& rows, const std::vector<HostCondition>& conditions);

// "WEB · 2 down"; the title alone when none is down.
std::string headerWithCount(const std::string& title, int down);

// A host row's tooltip: the full hostname, the address, the description and each
// service's state with its reason, one a line.
std::string hostTooltip(const Target& target, const OutageTracker& tracker, bool scanningPaused);

}  // namespace ui

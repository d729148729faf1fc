#pragma once

#include <string>
#include <vector>

#include "storage/service_stats.h"
#include "ui/chart_series.h"

namespace ui {

// The statistics table of a service's detail popup: uptime, fastest and slowest
// answer, the three kinds of failure and, when it ever answered, when it last did
// (local time).
std::vector<CardRow> serviceDetailRows(const ServiceStats& stats);

// "average of 12 checks".
std::string averageSubtitle(const ServiceStats& stats);

}  // namespace ui

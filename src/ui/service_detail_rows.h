#pragma once

#include <string>
#include <vector>

#include "model/scan_result.h"
#include "storage/service_stats.h"
#include "ui/chart_series.h"

namespace ui {

// The statistics table of a service's detail popup: uptime, fastest and slowest
// answer, the three kinds of failure and, when it ever answered, when it last did
// (local time).
std::vector<CardRow> serviceDetailRows(const ServiceStats& stats);

// "average of 12 checks", "average of 1 check".
std::string averageSubtitle(const ServiceStats& stats);

// The popup's headline: the average while the service answers; while its latest probe
// failed, that state first (in the alert colour) and the average below it.
struct DetailHeadline {
    std::string value;
    std::string subtitle;
    bool alert = false;
};
DetailHeadline detailHeadline(const ServiceStats& stats, const ScanResult* latest);

}  // namespace ui

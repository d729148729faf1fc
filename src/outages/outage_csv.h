#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/outage_record.h"

// The outages as CSV (RFC 4180): a header line, then host, service, started and
// ended in ISO 8601 UTC (ended empty while ongoing), seconds and reason.
std::string outagesCsv(const std::vector<OutageRecord>& outages, std::int64_t now);

#pragma once

#include <string>
#include <vector>

#include "model/scan_result.h"
#include "storage/database_manager.h"

// The history of one service as CSV, one line a result, oldest first:
// "time,status,latency_ms" with the time in UTC (ISO 8601), the status as a word
// (statusWord) and no latency when there was none.
std::string resultsCsv(const std::vector<ScanResult>& oldestFirst);

// The daily figures of one service as CSV, one line a UTC day:
// "date,checks,available,average_ms,fastest_ms,slowest_ms".
std::string daysCsv(const std::vector<DatabaseManager::DaySummary>& days);

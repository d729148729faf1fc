/*
 * Formats scan results and daily summaries as CSV text, each with a header line and one row per
 * entry in the order the caller passes them. Times and dates are written in UTC, so the output
 * does not depend on the machine's time zone.
 */
#include "exchange/history_csv.h"

#include <cstdio>

#include "base/calendar.h"
#include "storage/scan_days.h"

namespace {

std::string utcMoment(std::int64_t seconds) {
    const std::tm p = utcParts(seconds);
    // Large enough for six integers of any value with their separators, so the text is never cut
    // off.
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday,
                  p.tm_hour, p.tm_min, p.tm_sec);
    return text;
}

std::string utcDate(std::int64_t seconds) {
    const std::tm p = utcParts(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday);
    return text;
}

// A figure, or nothing in its column when there is none (-1).
std::string figure(std::int64_t value) { return value < 0 ? std::string() : std::to_string(value); }

}  // namespace

std::string resultsCsv(const std::vector<ScanResult>& oldestFirst) {
    std::string csv = "time,status,latency_ms\n";
    for (const ScanResult& result : oldestFirst) {
        csv += utcMoment(result.scannedAt);
        csv += ',';
        csv += statusWord(result.status);
        csv += ',';
        csv += figure(result.latencyMs);
        csv += '\n';
    }
    return csv;
}

std::string daysCsv(const std::vector<DatabaseManager::DaySummary>& days) {
    std::string csv = "date,checks,available,average_ms,fastest_ms,slowest_ms\n";
    for (const DatabaseManager::DaySummary& day : days) {
        csv += utcDate(day.day * kSecondsPerDay);
        // The two counts are always written, while a missing time leaves its column empty: 5
        // checks, none available and all times -1 end the row with ",5,0,,,", which keeps the
        // columns aligned.
        for (const std::string& column : {std::to_string(day.total), std::to_string(day.available),
                                          figure(day.averageMs), figure(day.fastestMs), figure(day.slowestMs)}) {
            csv += ',';
            csv += column;
        }
        csv += '\n';
    }
    return csv;
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/protocol.h"
#include "model/scan_result.h"
#include "ui/chart_series.h"

namespace ui {

// The value a card shows for a result: "up", "12 ms", "timeout", "refused",
// "error"; "--" without a result or for an unknown status.
std::string statusText(const ScanResult* result);

// A failed result's reason as a card row, in the interface language; none for an
// answer or a result without a reason.
std::vector<CardRow> reasonRows(const ScanResult* result);

// "97.5%"; "--" for a negative number (no data).
std::string percentText(double percent);

// "alpha • TCP/443", or "alpha • ICMP" for ping.
std::string serviceSubtitle(const std::string& hostname, Protocol protocol, std::uint16_t port);

// Unix seconds as local time to the minute, "2026-12-21 07:15".
std::string localMinuteText(std::int64_t seconds);

// "12 ms" for a latency, "--" when there is none.
std::string millisecondsText(std::int64_t milliseconds);

// The chart value of a result: its latency (at least 0) when it was answered,
// -1 otherwise.
double historyValue(const ScanResult& result);

// Histories keep the newest `kHistoryLength` values; the oldest is dropped first.
inline constexpr std::size_t kHistoryLength = 145;
void appendHistory(std::vector<double>& history, double value);

// Stored results, newest first, as chart values, oldest first.
std::vector<double> historyFromResults(const std::vector<ScanResult>& newestFirst);

}  // namespace ui

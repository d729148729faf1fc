#pragma once

#include <cstdint>

// Days of the daily roll-up: Unix seconds divided by the length of a day, in UTC.
inline constexpr std::int64_t kSecondsPerDay = 86400;

// The day holding `scannedAt`, with the division truncating as SQLite's does.
constexpr std::int64_t scanDay(std::int64_t scannedAt) { return scannedAt / kSecondsPerDay; }

// The first day that starts at or after `since` (since > 0).
constexpr std::int64_t firstWholeDay(std::int64_t since) { return (since + kSecondsPerDay - 1) / kSecondsPerDay; }

/*
 * Counts the kept days back from a reference time in seconds: 30 days from 10000000 give 10000000
 * - 30 * 86400 = 7408000.
 */
#include "retention/retention_cutoff.h"

#include <algorithm>

#include "config/app_config.h"

std::optional<std::int64_t> historyCutoff(int historyDays, std::int64_t clockNow,
                                          std::optional<std::int64_t> newestStored) {
    if (historyDays <= 0) return std::nullopt;
    const std::int64_t days = std::min(historyDays, AppConfig::kMaxHistoryDays);
    const std::int64_t reference = newestStored ? std::min(clockNow, *newestStored) : clockNow;
    return reference - days * 86400;
}

/*
 * Counts down the open jobs of each pass; the last one sets the steady-clock duration, while the
 * overrun is judged in wall-clock seconds.
 */
#include "scheduling/pass_tracker.h"

#include <algorithm>

void PassTracker::add(std::int64_t passTime, unsigned jobs, std::int64_t shortestPeriod, SteadyTime started) {
    // A clock set back can give two passes one time; they are then counted as one.
    auto [entry, added] = passes_.try_emplace(passTime, Pass{0, shortestPeriod, started});
    entry->second.remaining += jobs;
    if (!added) entry->second.period = std::min(entry->second.period, shortestPeriod);
}

std::optional<PassTracker::Overrun> PassTracker::finish(std::int64_t passTime, std::int64_t now, SteadyTime finished) {
    const auto found = passes_.find(passTime);
    if (found == passes_.end()) return std::nullopt;
    if (--found->second.remaining > 0) return std::nullopt;
    lastDuration_ = finished - found->second.started;
    const std::int64_t period = found->second.period;
    passes_.erase(found);
    // Taking exactly the period is no overrun: with a period of 60, a pass of 60 seconds gives
    // nothing and one of 61 is reported.
    if (now - passTime <= period) return std::nullopt;
    return Overrun{now - passTime, period};
}

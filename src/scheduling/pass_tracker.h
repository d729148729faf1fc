#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

// How long each scan pass takes from its enqueue to its last recorded result,
// against the shortest period of the targets it probed. Passes are known by their
// wall-clock time, which all their jobs carry. The caller guards it.
class PassTracker {
public:
    struct Overrun {
        std::int64_t tookSeconds;
        std::int64_t periodSeconds;
    };

    using SteadyTime = std::chrono::steady_clock::time_point;

    void add(std::int64_t passTime, unsigned jobs, std::int64_t shortestPeriod, SteadyTime started = {});
    // One job of the pass is done; the overrun when it was the pass's last and the
    // pass took longer than its period.
    std::optional<Overrun> finish(std::int64_t passTime, std::int64_t now, SteadyTime finished = {});
    void clear() { passes_.clear(); }
    // How long the latest pass to end took on the steady clock; nothing before one has.
    std::optional<std::chrono::steady_clock::duration> lastDuration() const { return lastDuration_; }

private:
    struct Pass {
        unsigned remaining = 0;
        std::int64_t period = 0;
        SteadyTime started;
    };
    std::map<std::int64_t, Pass> passes_;
    std::optional<std::chrono::steady_clock::duration> lastDuration_;
};

#pragma once

#include <chrono>
#include <cstdint>

// Time as the scheduler and the alarm see it, so that tests can set it.
class Clock {
public:
    virtual ~Clock() = default;
    // Wall-clock time in whole seconds since the Unix epoch.
    virtual std::int64_t wallSeconds() const = 0;
    virtual std::chrono::steady_clock::time_point steadyNow() const = 0;
};

// The machine's clocks.
class SystemClock : public Clock {
public:
    std::int64_t wallSeconds() const override;
    std::chrono::steady_clock::time_point steadyNow() const override;
};

// One shared instance for everyone who has no clock of their own.
const Clock& systemClock();

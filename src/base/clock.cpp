/*
 * Reads the system clock, which may jump when it is set, and the steady clock, which never goes
 * back.
 */
#include "base/clock.h"

std::int64_t SystemClock::wallSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::chrono::steady_clock::time_point SystemClock::steadyNow() const { return std::chrono::steady_clock::now(); }

const Clock& systemClock() {
    static const SystemClock clock;
    return clock;
}

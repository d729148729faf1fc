#pragma once

#include <cstddef>
#include <vector>

#include "model/target.h"

class OutageTracker;

// What a host's row says at a glance.
enum class HostCondition {
    NotScanned,  // a service without a result yet, none failing
    Answering,   // every service available
    InOutage,    // a service in an outage
    Failing,     // a service failing without an outage (a failure that does not count, or not yet confirmed)
    Disabled,
    Paused,      // scanning paused while the machine is offline, and the host is not on loopback
};

HostCondition hostCondition(const Target& target, const OutageTracker& tracker, bool scanningPaused);

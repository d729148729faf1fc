/*
 * Reduces the states of a target's services to one condition, the first that applies of disabled,
 * paused, in outage, failing, not scanned and answering.
 */
#include "outages/host_condition.h"

#include "net/loopback_address.h"
#include "outages/outage_tracker.h"

HostCondition hostCondition(const Target& target, const OutageTracker& tracker, bool scanningPaused) {
    if (!target.enabled) return HostCondition::Disabled;
    const std::string& address = target.hostname.empty() ? target.ipAddress : target.hostname;
    if (scanningPaused && !net::isLoopbackAddress(address)) return HostCondition::Paused;
    bool failing = false;
    // A target without services has nothing that could answer, so it counts as not scanned.
    bool unscanned = target.services.empty();
    for (const Service& service : target.services) {
        const std::optional<ServiceState> state = tracker.stateOf(target.hostname, service.name);
        // One outage settles the result; failing and unscanned are weighed only after all
        // services.
        if (state && state->inOutage) return HostCondition::InOutage;
        if (!state || !state->scanned) unscanned = true;
        else if (state->status != ProbeStatus::Available) failing = true;
    }
    if (failing) return HostCondition::Failing;
    return unscanned ? HostCondition::NotScanned : HostCondition::Answering;
}

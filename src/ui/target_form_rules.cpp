/*
 * Translates stored target values to control states and back, and matches services by endpoint.
 * The functions share no state.
 */
#include "ui/target_form_rules.h"

#include <algorithm>

namespace ui {

PeriodChoice periodChoiceFor(std::int32_t scanPeriod) {
    // 90 gives a custom 90 and comes back as 90; 0 or -5 gives global, which scanPeriodFrom stores
    // as 0.
    if (scanPeriod < 1) return {false, kDefaultCustomPeriod};
    return {true, static_cast<int>(scanPeriod)};
}

std::int32_t scanPeriodFrom(const PeriodChoice& choice) { return choice.custom ? choice.seconds : 0; }

int alarmSelectionFor(std::int32_t alarmModeOverride) {
    // With 4 choices the valid range is -1 to 2, shown as selections 0 to 3; a stored 3 falls back
    // to 0.
    if (alarmModeOverride < -1 || alarmModeOverride > kAlarmModeChoices - 2) return 0;
    return static_cast<int>(alarmModeOverride) + 1;
}

std::int32_t alarmModeFrom(int selection) { return selection - 1; }

std::vector<std::string> groupNames(const std::vector<Target>& targets) {
    std::vector<std::string> names;
    for (const Target& target : targets) {
        if (!target.group.empty()) names.push_back(target.group);
    }
    // Sorting must come first, as std::unique only drops equal neighbours.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

int indexOfEndpoint(const std::vector<Service>& services, const Service& endpoint) {
    const auto found = std::find_if(services.begin(), services.end(),
                                    [&](const Service& service) { return service.sameEndpoint(endpoint); });
    return found == services.end() ? -1 : static_cast<int>(found - services.begin());
}

void alignWithCatalogue(std::vector<Service>& services, const std::vector<Service>& catalogue) {
    for (Service& service : services) {
        const int entry = indexOfEndpoint(catalogue, service);
        // A service without a catalogue entry keeps its own name and status.
        if (entry < 0) continue;
        service.name = catalogue[static_cast<std::size_t>(entry)].name;
        service.httpExpectedStatus = catalogue[static_cast<std::size_t>(entry)].httpExpectedStatus;
    }
}

}  // namespace ui

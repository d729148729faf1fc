#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/service.h"
#include "model/target.h"

// How the target editor's controls stand for a target's fields, apart from any window.
namespace ui {

// The scan-period controls: "Use global" or "Custom (seconds):" with the spin value.
struct PeriodChoice {
    bool custom = false;
    int seconds = 0;
};

inline constexpr int kDefaultCustomPeriod = 60;

// A stored period below 1 shows as global, with the spin at its default.
PeriodChoice periodChoiceFor(std::int32_t scanPeriod);
std::int32_t scanPeriodFrom(const PeriodChoice& choice);

// The alarm-mode choice lists "Use global" and the three modes 0..2. A stored mode
// that none of them stands for shows as "Use global".
inline constexpr int kAlarmModeChoices = 4;
int alarmSelectionFor(std::int32_t alarmModeOverride);
std::int32_t alarmModeFrom(int selection);

// Every distinct non-empty group, in ascending byte order.
std::vector<std::string> groupNames(const std::vector<Target>& targets);

// The index of the first service on the endpoint, or -1.
int indexOfEndpoint(const std::vector<Service>& services, const Service& endpoint);

// Services on an endpoint of the catalogue take its entry's name and expected status.
void alignWithCatalogue(std::vector<Service>& services, const std::vector<Service>& catalogue);

}  // namespace ui

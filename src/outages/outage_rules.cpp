/*
 * Builds the outage rules from the settings, forcing the number of confirming failures into the
 * range AppConfig allows.
 */
#include "outages/outage_rules.h"

#include <algorithm>

#include "config/app_config.h"

OutageRules outageRulesFrom(const AppConfig& config) {
    OutageRules rules;
    rules.onRefused = config.outageOnRefused();
    rules.onError = config.outageOnError();
    rules.confirmAfter = std::clamp(config.confirmAfter(), AppConfig::kMinConfirmAfter, AppConfig::kMaxConfirmAfter);
    return rules;
}

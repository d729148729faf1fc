#pragma once

#include <memory>

#include "metrics/metrics_endpoint.h"

class AppConfig;
class ScanScheduler;
class TargetRegistry;

namespace metrics {

// An endpoint that reports the registry's targets and the scheduler's figures, fed
// with every batch the scheduler records. Made before the scheduler starts; stopped
// before the scheduler goes, and destroyed after its workers have ended.
std::unique_ptr<MetricsEndpoint> attachEndpoint(AppConfig& config, ScanScheduler& scheduler,
                                                const TargetRegistry& registry);

}  // namespace metrics

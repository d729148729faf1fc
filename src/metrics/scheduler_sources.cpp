/*
 * Wires a metrics endpoint to the running program: it pulls targets and program figures through
 * callbacks, while the scheduler pushes result batches into its state.
 */
#include "metrics/scheduler_sources.h"

#include "scheduling/scan_scheduler.h"
#include "storage/target_registry.h"

namespace metrics {

std::unique_ptr<MetricsEndpoint> attachEndpoint(AppConfig& config, ScanScheduler& scheduler,
                                                const TargetRegistry& registry) {
    MetricsEndpoint::Sources sources;
    // Both sources capture by reference, so the registry and scheduler must outlive their use.
    sources.targets = [&registry] { return registry.snapshotTargets(); };
    sources.program = [&scheduler] {
        ProgramFigures figures;
        if (const auto took = scheduler.lastPassDuration())
            figures.lastPassSeconds = std::chrono::duration<double>(*took).count();
        figures.probeWorkers = scheduler.liveWorkers();
        figures.resultsUnsaved = scheduler.resultsUnsaved();
        return figures;
    };
    auto endpoint = std::make_unique<MetricsEndpoint>(config, std::move(sources));
    // The captured reference stays good after the return, because moving the unique_ptr does not
    // move the endpoint.
    scheduler.setResultListener([&state = endpoint->state()](const std::vector<ScanResult>& batch) {
        state.recordResults(batch);
    });
    return endpoint;
}

}  // namespace metrics

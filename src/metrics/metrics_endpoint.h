#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "metrics/exposition.h"
#include "metrics/metrics_server.h"
#include "metrics/metrics_state.h"
#include "model/target_snapshot.h"

class AppConfig;

namespace metrics {

// The metrics endpoint as the program runs it: the figures, and the server started
// from the settings. Its owner feeds `state()`; `apply` runs on the thread that
// owns the settings.
class MetricsEndpoint {
public:
    struct Sources {
        std::function<TargetSnapshot()> targets;  // called on the server's threads
        std::function<ProgramFigures()> program;  // likewise; the version is filled in
    };
    enum class Status { Off, Serving, PortInUse, Failed };

    MetricsEndpoint(AppConfig& config, Sources sources);
    ~MetricsEndpoint();
    MetricsEndpoint(const MetricsEndpoint&) = delete;
    MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

    MetricsState& state() { return state_; }

    // Starts, restarts or stops the server as the settings now say; a server that
    // already serves what they say is left alone.
    Status apply();
    void stop();
    Status status() const { return status_; }
    // The port the settings asked for when the server last tried to start.
    int triedPort() const { return serving_.port; }

    // What a scrape answers now.
    std::string render() const;

private:
    AppConfig& config_;
    Sources sources_;
    MetricsState state_;
    std::unique_ptr<MetricsServer> server_;
    MetricsServer::Options serving_;
    Status status_ = Status::Off;
};

// The settings' token, made and stored first when there is none yet. Empty only
// when no random bytes could be had.
std::string ensureMetricsToken(AppConfig& config);

}  // namespace metrics

/*
 * Keeps the metrics server in step with the settings and renders the page it serves. apply()
 * compares the wanted options with those last tried, and replaces the server when they differ or
 * it is not serving. The server calls back into render(), which joins the current targets with the
 * collected state.
 */
#include "metrics/metrics_endpoint.h"

#include "config/app_config.h"
#include "metrics/request_rules.h"

namespace metrics {

std::string ensureMetricsToken(AppConfig& config) {
    if (config.metricsToken().empty()) config.setMetricsToken(makeToken());
    return config.metricsToken();
}

MetricsEndpoint::MetricsEndpoint(AppConfig& config, Sources sources) : config_(config), sources_(std::move(sources)) {}

// The server's callback uses this object, so the server goes before the other members do.
MetricsEndpoint::~MetricsEndpoint() { stop(); }

MetricsEndpoint::Status MetricsEndpoint::apply() {
    if (config_.metricsPort() == 0) {
        stop();
        return status_;
    }
    MetricsServer::Options wanted;
    wanted.address = config_.metricsAddress();
    wanted.port = config_.metricsPort();
    // An address that other machines can reach requires a token, made on first use; a loopback
    // address takes the stored one, even if empty.
    wanted.tokenRequired = !isLoopbackListenAddress(wanted.address);
    wanted.token = wanted.tokenRequired ? ensureMetricsToken(config_) : config_.metricsToken();
    const bool same = server_ && wanted.address == serving_.address && wanted.port == serving_.port &&
                      wanted.token == serving_.token && wanted.tokenRequired == serving_.tokenRequired;
    // After a failed start the same settings are tried again on the next call.
    if (same && status_ == Status::Serving) return status_;
    stop();
    serving_ = wanted;
    if (wanted.tokenRequired && wanted.token.empty()) {
        // Without a token the endpoint would be open to every machine.
        status_ = Status::Failed;
        return status_;
    }
    server_ = std::make_unique<MetricsServer>(wanted, [this] { return render(); });
    switch (server_->start()) {
        case MetricsServer::Started::Serving:
            status_ = Status::Serving;
            break;
        case MetricsServer::Started::PortInUse:
            status_ = Status::PortInUse;
            server_.reset();
            break;
        case MetricsServer::Started::Failed:
            status_ = Status::Failed;
            server_.reset();
            break;
    }
    return status_;
}

void MetricsEndpoint::stop() {
    server_.reset();
    status_ = Status::Off;
}

std::string MetricsEndpoint::render() const {
    const TargetSnapshot targets = sources_.targets ? sources_.targets() : TargetSnapshot{};
    ProgramFigures program = sources_.program ? sources_.program() : ProgramFigures{};
    // Replaces whatever version the source supplied.
    program.version = SKERRYWATCH_VERSION;
    return buildExposition(state_.figures(targets.all()), program);
}

}  // namespace metrics

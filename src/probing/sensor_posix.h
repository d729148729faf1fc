#pragma once

#include <memory>
#include <string>

#include "probing/probe_interrupt_posix.h"
#include "probing/probe_loop_posix.h"
#include "probing/sensor.h"

class TlsClientContext;

// The Linux sensor: BSD sockets, ICMP datagram or raw sockets, OpenSSL.
class SensorPosix final : public Sensor {
public:
    explicit SensorPosix(std::shared_ptr<const TlsClientContext> tls);

    ProbeResult probeIcmp(const ProbeHost& host, std::int32_t timeoutMs) override;
    ProbeResult probeTcp(const ProbeHost& host, std::uint16_t port, std::int32_t timeoutMs) override;
    ProbeResult probeUdp(const ProbeHost& host, std::uint16_t port, std::int32_t timeoutMs) override;
    ProbeResult probeHttp(const ProbeHost& host, std::uint16_t port, std::int32_t expectedStatus,
                          std::int32_t timeoutMs) override;
    ProbeResult probeHttps(const ProbeHost& host, std::uint16_t port, std::int32_t expectedStatus,
                           std::int32_t timeoutMs) override;
    bool runsWithoutThread(Protocol protocol) const override;
    bool startProbe(const ProbeTask& request, std::function<void(ProbeResult)> done) override;
    void interruptProbes() override;
    void resumeProbes() override;

private:
    std::shared_ptr<const TlsClientContext> tls_;  // null: HTTPS probes report errors
    ProbeInterrupt interrupt_;
    // ICMP, TCP and UDP probes started without a thread; made with the sensor.
    std::unique_ptr<ProbeLoop> loop_;
};

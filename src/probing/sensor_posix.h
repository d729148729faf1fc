#pragma once

#include <memory>
#include <string>

#include "probing/probe_interrupt_posix.h"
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
    void interruptProbes() override;
    void resumeProbes() override;

private:
    std::shared_ptr<const TlsClientContext> tls_;  // null: HTTPS probes report errors
    ProbeInterrupt interrupt_;
};

#include "probing/sensor_posix.h"

#include <chrono>
#include <utility>

SensorPosix::SensorPosix(std::shared_ptr<const TlsClientContext> tls) : tls_(std::move(tls)) {}

ProbeResult SensorPosix::probeIcmp(const std::string&, std::int32_t) { return {}; }
ProbeResult SensorPosix::probeTcp(const std::string&, std::uint16_t, std::int32_t) { return {}; }
ProbeResult SensorPosix::probeUdp(const std::string&, std::uint16_t, std::int32_t) { return {}; }
ProbeResult SensorPosix::probeHttp(const std::string&, std::uint16_t, std::int32_t, std::int32_t) { return {}; }
ProbeResult SensorPosix::probeHttps(const std::string&, std::uint16_t, std::int32_t, std::int32_t) { return {}; }

std::unique_ptr<Sensor> createSensor(const std::string&)
{
    return std::make_unique<SensorPosix>(nullptr);
}

std::optional<std::string> resolveIpv4(const std::string&) { return std::nullopt; }

std::int64_t monotonicMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

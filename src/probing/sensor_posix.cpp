#include "probing/sensor_posix.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "logging/logger.h"
#include "probing/icmp_echo_posix.h"
#include "probing/probe_classification.h"
#include "probing/socket_posix.h"
#include "probing/tls_client_context.h"
#include "probing/udp_payload_registry.h"
#include "probing/web_probe_posix.h"

namespace {

// Longer replies are cut by the kernel and still count as an answer.
constexpr std::size_t kUdpReceiveBytes = 512;

}  // namespace

SensorPosix::SensorPosix(std::shared_ptr<const TlsClientContext> tls) : tls_(std::move(tls)) {}

ProbeResult SensorPosix::probeIcmp(const std::string& host, std::int32_t timeoutMs)
{
    const ProbeInterrupt::Scope interruptible(interrupt_);
    return probeIcmpEcho(host, timeoutMs);
}

ProbeResult SensorPosix::probeTcp(const std::string& host, std::uint16_t port, std::int32_t timeoutMs)
{
    const ProbeInterrupt::Scope interruptible(interrupt_);
    const std::optional<sockaddr_in> address = resolveFirstIpv4(host, port, SOCK_STREAM);
    if (!address) return {};
    FileDescriptor socket = openSocket(SOCK_STREAM, IPPROTO_TCP);
    if (!socket.valid()) {
        log(LogLevel::Error, "Could not open a TCP socket: %s", std::strerror(errno));
        return {};
    }
    const std::int64_t t0 = monotonicMillis();
    const ConnectOutcome outcome = connectWithin(socket.get(), *address, timeoutMs);
    const std::int64_t t1 = monotonicMillis();
    ProbeResult result{classifyPlainConnect(outcome), -1, {}};
    if (result.status == ProbeStatus::Available) result.latencyMs = t1 - t0;
    return result;
}

ProbeResult SensorPosix::probeUdp(const std::string& host, std::uint16_t port, std::int32_t timeoutMs)
{
    const ProbeInterrupt::Scope interruptible(interrupt_);
    const std::optional<sockaddr_in> address = resolveFirstIpv4(host, port, SOCK_DGRAM);
    if (!address) return {};
    const ByteSequence payload = payloadFor(port);
    FileDescriptor socket = openSocket(SOCK_DGRAM, IPPROTO_UDP);
    if (!socket.valid()) {
        log(LogLevel::Error, "Could not open a UDP socket: %s", std::strerror(errno));
        return {};
    }
    // A connected socket is told of the ICMP port unreachable for its peer.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) return {};

    const std::int64_t t0 = monotonicMillis();
    const Deadline deadline(t0 + std::max(timeoutMs, 0));
    ::send(socket.get(), payload.data(), payload.size(), MSG_NOSIGNAL);
    std::array<std::uint8_t, kUdpReceiveBytes> buffer{};
    for (;;) {
        if (waitForEvents(socket.get(), POLLIN, deadline.remainingMs()) <= 0) return {ProbeStatus::Timeout, -1, {}};
        const ssize_t received = ::recv(socket.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        const int error = errno;
        if (received < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)) continue;
        const std::int64_t t1 = monotonicMillis();
        ProbeResult result{classifyUdpReceive(received, error), -1, {}};
        if (result.status == ProbeStatus::Available) result.latencyMs = t1 - t0;
        return result;
    }
}

// The expected status travels with every web probe for the editors and the
// database; the classification goes by the class of the code alone.
ProbeResult SensorPosix::probeHttp(const std::string& host, std::uint16_t port, std::int32_t /*expectedStatus*/,
                                   std::int32_t timeoutMs)
{
    const ProbeInterrupt::Scope interruptible(interrupt_);
    return probeHttpOverTcp(host, port, timeoutMs);
}

ProbeResult SensorPosix::probeHttps(const std::string& host, std::uint16_t port, std::int32_t /*expectedStatus*/,
                                    std::int32_t timeoutMs)
{
    const ProbeInterrupt::Scope interruptible(interrupt_);
    return probeHttpOverTls(tls_.get(), host, port, timeoutMs);
}

void SensorPosix::interruptProbes() { interrupt_.raise(); }

void SensorPosix::resumeProbes() { interrupt_.lower(); }

std::unique_ptr<Sensor> createSensor(const std::string& extraCaFile)
{
    return std::make_unique<SensorPosix>(TlsClientContext::create(extraCaFile));
}

std::optional<std::string> resolveIpv4(const std::string& host)
{
    const std::optional<sockaddr_in> address = resolveFirstIpv4(host, std::nullopt, SOCK_STREAM);
    if (!address) return std::nullopt;
    std::array<char, INET_ADDRSTRLEN> text{};
    if (!::inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size())) return std::nullopt;
    return std::string(text.data());
}

std::int64_t monotonicMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

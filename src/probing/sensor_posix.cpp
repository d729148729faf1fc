/*
 * Carries out blocking probes on the calling thread and owns the loop that runs the others. Each
 * blocking probe puts the sensor's interrupt in scope, resolves the host, opens a socket and waits
 * through helpers that poll that interrupt. Interrupting therefore has two halves, the eventfd for
 * blocking waits and the loop's own interrupt, and resuming undoes both. TCP and UDP latencies
 * come from the monotonic clock defined at the end.
 */
#include "probing/sensor_posix.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "base/open_file_limit.h"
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

// The loop's capacity is fixed here from the limit on open files; a later change of the limit has
// no effect on it.
SensorPosix::SensorPosix(std::shared_ptr<const TlsClientContext> tls)
    : tls_(std::move(tls)), loop_(std::make_unique<ProbeLoop>(probeLoopCap(openFileLimit()))) {}

ProbeResult SensorPosix::probeIcmp(const ProbeHost& host, std::int32_t timeoutMs)
{
    const ProbeInterrupt::Scope interruptible(interrupt_);
    return probeIcmpEcho(host, timeoutMs);
}

ProbeResult SensorPosix::probeTcp(const ProbeHost& host, std::uint16_t port, std::int32_t timeoutMs)
{
    // The scope must outlive the waits below, which find the interrupt through the thread and not
    // through a parameter.
    const ProbeInterrupt::Scope interruptible(interrupt_);
    std::string reason;
    const std::optional<SocketAddress> address = resolveFirstAddress(host, port, SOCK_STREAM, &reason);
    if (!address) return failedProbe(reason);
    FileDescriptor socket = openProbeSocket(address->family(), SOCK_STREAM, reason);
    if (!socket.valid()) return failedProbe(reason);
    // The clock starts after name resolution and socket creation, so the latency covers the
    // connect alone.
    const std::int64_t t0 = monotonicMillis();
    const ConnectOutcome outcome = connectWithin(socket.get(), *address, timeoutMs);
    const std::int64_t t1 = monotonicMillis();
    // failedProbe() serves success too: the description is then empty and the status Available,
    // and only the latency is left to fill in.
    ProbeResult result = failedProbe(describeConnectOutcome(outcome, timeoutMs), classifyPlainConnect(outcome));
    if (result.status == ProbeStatus::Available) result.latencyMs = t1 - t0;
    return result;
}

ProbeResult SensorPosix::probeUdp(const ProbeHost& host, std::uint16_t port, std::int32_t timeoutMs)
{
    const ProbeInterrupt::Scope interruptible(interrupt_);
    std::string reason;
    const std::optional<SocketAddress> address = resolveFirstAddress(host, port, SOCK_DGRAM, &reason);
    if (!address) return failedProbe(reason);
    const ByteSequence payload = payloadFor(port);
    FileDescriptor socket = openProbeSocket(address->family(), SOCK_DGRAM, reason);
    if (!socket.valid()) return failedProbe(reason);
    // A connected socket is told of the ICMP port unreachable for its peer.
    if (::connect(socket.get(), address->get(), address->length) != 0)
        return failedProbe(std::string("the socket could not be connected: ") + std::strerror(errno));

    const std::int64_t t0 = monotonicMillis();
    // One fixed deadline for the whole loop: with 1000 ms, a false wake-up after 300 ms leaves 700
    // ms, not a new 1000.
    const Deadline deadline(t0 + std::max(timeoutMs, 0));
    const std::string silence = "no answer within " + std::to_string(timeoutMs) + " ms";
    // A failed send doesn't end the probe. The wait still runs, and if nothing arrives the send
    // error is given as the reason instead of the silence.
    if (::send(socket.get(), payload.data(), payload.size(), MSG_NOSIGNAL) < 0)
        reason = std::string("the request could not be sent: ") + std::strerror(errno);
    std::array<std::uint8_t, kUdpReceiveBytes> buffer{};
    for (;;) {
        // Zero is a passed deadline, a negative value a failed or interrupted wait; both are
        // reported as a time-out.
        if (waitForEvents(socket.get(), POLLIN, deadline.remainingMs()) <= 0)
            return failedProbe(reason.empty() ? silence : reason, ProbeStatus::Timeout);
        const ssize_t received = ::recv(socket.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        // Saved at once, because the clock and string calls below may change errno. It means
        // something only when `received` is negative.
        const int error = errno;
        // Readiness is only a hint: Linux may wake poll for a datagram it then drops for a bad
        // checksum. Such a wake-up goes back to waiting.
        if (received < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)) continue;
        const std::int64_t t1 = monotonicMillis();
        // An empty datagram gives 0 bytes, not an error, so the test above lets it through to be
        // classified.
        ProbeResult result = failedProbe({}, classifyUdpReceive(received, error));
        if (result.status == ProbeStatus::Available) result.latencyMs = t1 - t0;
        else if (result.status == ProbeStatus::Refused) result.reason = std::string("the port is closed: ") + std::strerror(error);
        else result.reason = std::string("the answer could not be received: ") + std::strerror(error);
        return result;
    }
}

ProbeResult SensorPosix::probeHttp(const ProbeHost& host, std::uint16_t port, std::int32_t expectedStatus,
                                   std::int32_t timeoutMs)
{
    const ProbeInterrupt::Scope interruptible(interrupt_);
    return probeHttpOverTcp(host, port, expectedStatus, timeoutMs);
}

ProbeResult SensorPosix::probeHttps(const ProbeHost& host, std::uint16_t port, std::int32_t expectedStatus,
                                    std::int32_t timeoutMs)
{
    const ProbeInterrupt::Scope interruptible(interrupt_);
    return probeHttpOverTls(tls_.get(), host, port, expectedStatus, timeoutMs);
}

// Raising the eventfd only ends the blocking waits; their threads may still be returning when this
// method ends. The loop's interrupt does wait until its callbacks are over.
void SensorPosix::interruptProbes() {
    interrupt_.raise();
    loop_->interrupt();
}

// Probes that were cut short are not started again; only later ones run normally.
void SensorPosix::resumeProbes() {
    interrupt_.lower();
    loop_->resume();
}

// A null TLS context is passed on as it is, so the other protocols still work.
std::unique_ptr<Sensor> createSensor(const std::string& extraCaFile)
{
    return std::make_unique<SensorPosix>(TlsClientContext::create(extraCaFile));
}

std::optional<std::string> resolveIpv4(const std::string& host)
{
    // With no port and no reason wanted, the stream type just keeps the resolver from listing an
    // address once per socket type.
    const std::optional<SocketAddress> address =
        resolveFirstAddress({host, AddressFamily::Ipv4Only}, std::nullopt, SOCK_STREAM);
    if (!address) return std::nullopt;
    std::array<char, INET_ADDRSTRLEN> text{};
    // Ipv4Only limits the answer to AF_INET, which is what makes this cast valid.
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address->get());
    if (!::inet_ntop(AF_INET, &ipv4->sin_addr, text.data(), text.size())) return std::nullopt;
    return std::string(text.data());
}

std::int64_t monotonicMillis()
{
    // The steady clock doesn't jump when the wall clock is set. Its starting point is arbitrary,
    // so only differences mean anything.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

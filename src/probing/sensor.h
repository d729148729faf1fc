#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/address_family.h"
#include "model/certificate_expiry.h"
#include "model/protocol.h"

// What one probe found out. A fresh result is an error, so every path that does
// not reach a classification reports one.
struct ProbeResult {
    ProbeStatus status = ProbeStatus::Error;
    std::int64_t latencyMs = -1;  // milliseconds when available, else -1
    std::string details;          // "HTTP:<code>" for web probes, else empty
    // Why the service was not found available, in words for a person: the
    // resolver's or the system's error, the TLS verification error. Kept with the
    // latest result of the service.
    std::string reason;
    // HTTPS: when the server's certificate ends (Unix seconds, or
    // kCertificateExpiryUnknown); nothing when no certificate was received.
    std::optional<std::int64_t> certificateExpiresAt;
};

// A probe that ended without reaching the service.
inline ProbeResult failedProbe(std::string reason, ProbeStatus status = ProbeStatus::Error)
{
    return {status, -1, {}, std::move(reason), std::nullopt};
}

// The host a probe goes to: a name, an IPv4 literal or an IPv6 literal (bracketed
// or not, with a zone or not), and which of its addresses may be used. A name
// goes to the first address the resolver gives, in the system's order.
struct ProbeHost {
    ProbeHost(std::string hostName, AddressFamily addressFamily = AddressFamily::Automatic)
        : name(std::move(hostName)), family(addressFamily) {}
    ProbeHost(const char* hostName, AddressFamily addressFamily = AddressFamily::Automatic)
        : name(hostName), family(addressFamily) {}

    std::string name;
    AddressFamily family;
};

// One ICMP, TCP or UDP probe for `Sensor::startProbe`.
struct ProbeTask {
    Protocol protocol = Protocol::ICMP;
    ProbeHost host;
    std::uint16_t port = 0;
    std::int32_t timeoutMs = 0;
};

// Probes one service of one host. Every operation blocks the calling thread for
// about its time-out at most, never throws for network conditions, and may be
// called from many threads at once on the same instance.
class Sensor {
public:
    virtual ~Sensor() = default;

    virtual ProbeResult probeIcmp(const ProbeHost& host, std::int32_t timeoutMs) = 0;
    virtual ProbeResult probeTcp(const ProbeHost& host, std::uint16_t port, std::int32_t timeoutMs) = 0;
    virtual ProbeResult probeUdp(const ProbeHost& host, std::uint16_t port, std::int32_t timeoutMs) = 0;
    virtual ProbeResult probeHttp(const ProbeHost& host, std::uint16_t port, std::int32_t expectedStatus,
                                  std::int32_t timeoutMs) = 0;
    virtual ProbeResult probeHttps(const ProbeHost& host, std::uint16_t port, std::int32_t expectedStatus,
                                   std::int32_t timeoutMs) = 0;

    // Whether `startProbe` takes probes of this protocol.
    virtual bool runsWithoutThread(Protocol) const { return false; }
    // Starts a probe that waits for its answer without holding the calling thread
    // (the host's name is still resolved on it) and returns at once; `done` gets the
    // result exactly once, on another thread or, when the probe ends at once, on this
    // one; for a probe cut short by `interruptProbes` before `interruptProbes` returns.
    // False: not taken, `done` is not called; the blocking operation above runs it.
    virtual bool startProbe(const ProbeTask&, std::function<void(ProbeResult)>) { return false; }

    // Cuts every probe in progress short and makes later ones end at once, until
    // `resumeProbes`. What a probe cut short returns means nothing; callers drop it.
    virtual void interruptProbes() = 0;
    virtual void resumeProbes() = 0;
};

// The sensor of this platform. Its TLS client trusts the system's CA bundle and,
// when `extraCaFile` names a PEM file, the certificates in it as well. A TLS
// context that cannot be made affects HTTPS probes only (they report errors).
std::unique_ptr<Sensor> createSensor(const std::string& extraCaFile = {});

// The first IPv4 address the system resolver gives for `host`, in dotted form.
std::optional<std::string> resolveIpv4(const std::string& host);

// A monotonic clock in whole milliseconds; latencies are differences of it.
std::int64_t monotonicMillis();

// The sensor's probes that wait on the probe loop instead of on the calling thread.
#include <sys/socket.h>

#include <cerrno>

#include "probing/icmp_echo_posix.h"
#include "probing/loop_probes_posix.h"
#include "probing/sensor_posix.h"
#include "probing/socket_posix.h"
#include "probing/udp_payload_registry.h"

namespace {

struct Prepared {
    std::unique_ptr<LoopProbe> probe;  // null: `failure` is the result
    ProbeResult failure;
};

// For a probe that ended before it had a socket to wait on.
Prepared failed(std::string reason) { return {nullptr, failedProbe(std::move(reason))}; }

// Resolves the name on the calling thread, which may block, and opens the socket; connecting or
// sending is left to the probe's begin() on the loop. The address decides the socket's family, so
// it has to come first.
Prepared prepareSocketProbe(const ProbeTask& request) {
    const int type = request.protocol == Protocol::TCP ? SOCK_STREAM : SOCK_DGRAM;
    std::string reason;
    const std::optional<SocketAddress> address = resolveFirstAddress(request.host, request.port, type, &reason);
    if (!address) return failed(reason);
    FileDescriptor socket = openProbeSocket(address->family(), type, reason);
    if (!socket.valid()) return failed(reason);
    if (request.protocol == Protocol::TCP) return {makeTcpConnectProbe(std::move(socket), *address, request.timeoutMs), {}};
    return {makeUdpProbe(std::move(socket), *address, payloadFor(request.port), request.timeoutMs), {}};
}

Prepared prepareIcmpProbe(const ProbeTask& request) {
    std::string reason;
    // ICMP has no port. The stream type only narrows the resolver's list and has no bearing on the
    // socket opened below.
    const std::optional<SocketAddress> address = resolveFirstAddress(request.host, std::nullopt, SOCK_STREAM, &reason);
    if (!address) return failed(reason);
    // The datagram kind is tried first, the raw kind only when that one can't be opened.
    for (IcmpSocketKind kind : {IcmpSocketKind::Datagram, IcmpSocketKind::Raw}) {
        if (std::optional<IcmpEcho> echo = openIcmpEcho(kind, address->family()))
            return {makeIcmpEchoProbe(std::move(*echo), *address, request.timeoutMs), {}};
    }
    // Reads errno as the last attempt left it, so no other call may come between.
    return {nullptr, icmpSocketsUnavailable(errno)};
}

}  // namespace

bool SensorPosix::runsWithoutThread(Protocol protocol) const {
    const bool loopProtocol = protocol == Protocol::ICMP || protocol == Protocol::TCP || protocol == Protocol::UDP;
    return loopProtocol && loop_->ready();
}

// True means that `done` is taken care of, even when preparation failed. The loop gets a copy of
// `done`, so the original can still be called if the loop refuses.
bool SensorPosix::startProbe(const ProbeTask& request, std::function<void(ProbeResult)> done) {
    if (!runsWithoutThread(request.protocol)) return false;
    Prepared prepared = request.protocol == Protocol::ICMP ? prepareIcmpProbe(request) : prepareSocketProbe(request);
    // A failed preparation reports on the calling thread, before this method returns.
    if (!prepared.probe) {
        if (done) done(std::move(prepared.failure));
        return true;
    }
    // Refused only while interrupted: then it is cut short before it began.
    if (!loop_->run(std::move(prepared.probe), request.timeoutMs, done) && done) done(failedProbe("cut short"));
    return true;
}

/*
 * Sends one ICMP or ICMPv6 echo request and waits for its answer. probeIcmpEcho resolves the host
 * and calls sendIcmpEcho for a datagram socket, then for a raw one if the first cannot be opened.
 * sendIcmpEcho opens, sends and reads in three steps, which stand on their own so that an event
 * loop can run them without the blocking wait. An empty optional means a different thing at each
 * step: no socket, sent, or not answered yet. errno carries the cause of a failed opening to
 * icmpSocketsUnavailable.
 */
#include "probing/icmp_echo_posix.h"

#include <linux/errqueue.h>
#include <netinet/icmp6.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "logging/logger.h"
#include "probing/icmp_packet.h"
#include "probing/probe_classification.h"
#include "probing/random_bytes.h"
#include "probing/socket_posix.h"

namespace {

// Big enough for any packet carrying an ICMP or ICMPv6 error or our echo reply.
constexpr std::size_t kReceiveBufferBytes = 1500;

// Shared by all echoes of the process, so that probes running side by side get different numbers;
// it wraps from 65535 to 0. On a datagram socket it is the one field our own matching compares.
std::atomic<std::uint16_t> nextSequence{1};

std::uint16_t randomIdentifier()
{
    // A raw socket also sees replies to other programs' pings; a random identifier helps to tell
    // ours apart. Bytes 0x12 and 0x34 give 0x1234.
    std::array<std::uint8_t, 2> bytes{};
    fillRandomBytes(bytes.data(), bytes.size());
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

// What the kernel queued on a datagram socket for our echo: an ICMP error from the
// network is an error; the local "no route" or "neighbour not found" counts as no answer.
ProbeStatus classifyQueuedError(int fd, bool ipv6)
{
    std::array<char, 512> control{};
    std::array<std::uint8_t, kReceiveBufferBytes> data{};
    iovec vector{data.data(), data.size()};
    msghdr message{};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    if (::recvmsg(fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) return ProbeStatus::Error;
    for (cmsghdr* entry = CMSG_FIRSTHDR(&message); entry; entry = CMSG_NXTHDR(&message, entry)) {
        const bool queued = ipv6 ? entry->cmsg_level == SOL_IPV6 && entry->cmsg_type == IPV6_RECVERR
                                 : entry->cmsg_level == SOL_IP && entry->cmsg_type == IP_RECVERR;
        if (!queued) continue;
        const auto* error = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(entry));
        // The origin decides before the errno does: EHOSTUNREACH from a router's ICMP message is
        // Error, the same errno raised by this host is Timeout.
        if (error->ee_origin == SO_EE_ORIGIN_ICMP || error->ee_origin == SO_EE_ORIGIN_ICMP6) return ProbeStatus::Error;
        return classifyIcmpSendError(static_cast<int>(error->ee_errno));
    }
    return ProbeStatus::Error;
}

void warnOnceThatIcmpIsNotAllowed()
{
    static std::atomic_flag warned = ATOMIC_FLAG_INIT;
    if (warned.test_and_set()) return;
    // With an error code read_symlink returns an empty path instead of throwing, and the message
    // then shows a placeholder for the program.
    std::error_code ignored;
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", ignored).string();
    log(LogLevel::Warn,
        "ICMP probes fail: this user may open neither an ICMP datagram socket nor a raw socket. "
        "Allow unprivileged ping for the user's group with sysctl net.ipv4.ping_group_range "
        "(for example \"0 2147483647\"), or give the program the capability with "
        "setcap cap_net_raw+ep %s",
        executable.empty() ? "<program>" : executable.c_str());
}

}  // namespace

std::optional<IcmpEcho> openIcmpEcho(IcmpSocketKind kind, int family)
{
    IcmpEcho echo;
    echo.datagram = kind == IcmpSocketKind::Datagram;
    echo.ipv6 = family == AF_INET6;
    const int protocol = echo.ipv6 ? int{IPPROTO_ICMPV6} : int{IPPROTO_ICMP};
    echo.socket = openSocket(family, echo.datagram ? SOCK_DGRAM : SOCK_RAW, protocol);
    if (!echo.socket.valid()) return std::nullopt;
    const int fd = echo.socket.get();
    if (echo.datagram) {
        const int on = 1;
        // This option makes the kernel queue ICMP errors for the socket; without it
        // classifyQueuedError would have nothing to read.
        if (echo.ipv6) ::setsockopt(fd, SOL_IPV6, IPV6_RECVERR, &on, sizeof on);
        else ::setsockopt(fd, SOL_IP, IP_RECVERR, &on, sizeof on);
    } else if (echo.ipv6) {
        // A raw ICMPv6 socket sees every ICMPv6 message of the host, neighbour
        // discovery included; only echo replies and errors are worth waking for.
        icmp6_filter filter{};
        // Block first, then open single types: the other way round would shut them again.
        ICMP6_FILTER_SETBLOCKALL(&filter);
        for (const int type : {ICMP6_ECHO_REPLY, ICMP6_DST_UNREACH, ICMP6_PACKET_TOO_BIG, ICMP6_TIME_EXCEEDED,
                               ICMP6_PARAM_PROB})
            ICMP6_FILTER_SETPASS(type, &filter);
        ::setsockopt(fd, IPPROTO_ICMPV6, ICMP6_FILTER, &filter, sizeof filter);
    }

    // The kernel picks and checks the identifier of a datagram socket itself.
    echo.identifier = echo.datagram ? 0 : randomIdentifier();
    echo.sequence = nextSequence.fetch_add(1);
    echo.request = echo.ipv6 ? buildIcmpv6EchoRequest(echo.identifier, echo.sequence)
                             : buildIcmpEchoRequest(echo.identifier, echo.sequence);
    return echo;
}

std::optional<ProbeResult> sendIcmpEchoRequest(const IcmpEcho& echo, const SocketAddress& address)
{
    if (::sendto(echo.socket.get(), echo.request.data(), echo.request.size(), 0, address.get(), address.length) >= 0)
        return std::nullopt;
    ProbeResult result;
    result.status = classifyIcmpSendError(errno);
    result.reason = std::string("the echo request could not be sent: ") + std::strerror(errno);
    return result;
}

std::optional<ProbeResult> readIcmpEchoAnswer(const IcmpEcho& echo, bool errorQueued, std::int64_t elapsedMs)
{
    ProbeResult result;
    if (echo.datagram && errorQueued) {
        result.status = classifyQueuedError(echo.socket.get(), echo.ipv6);
        result.reason = "the echo request was answered with an ICMP error";
        return result;
    }
    std::array<std::uint8_t, kReceiveBufferBytes> buffer{};
    for (;;) {
        // The caller owns the time limit, so this must not block once the waiting packets are used
        // up.
        const ssize_t received = ::recv(echo.socket.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (received < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return std::nullopt;
            return result;
        }
        const auto length = static_cast<std::size_t>(received);
        // The kernel hands a datagram socket replies to its own identifier, so there the sequence
        // is enough. The matchers below differ in where the data starts: a raw IPv4 socket
        // delivers the IP header too, the others begin at the ICMP header.
        const std::optional<std::uint16_t> expected = echo.datagram ? std::nullopt : std::optional(echo.identifier);
        const IcmpMatch match = echo.ipv6       ? matchIcmpv6Message(buffer.data(), length, expected, echo.sequence)
                                : echo.datagram ? matchIcmpMessage(buffer.data(), length, std::nullopt, echo.sequence)
                                                : matchIcmpPacket(buffer.data(), length, echo.identifier, echo.sequence);
        if (match == IcmpMatch::EchoReply) {
            result.status = ProbeStatus::Available;
            result.latencyMs = elapsedMs;
            return result;
        }
        if (match == IcmpMatch::ErrorReply) {
            result.reason = "the echo request was answered with an ICMP error";
            return result;
        }
        // Someone else's packet on a raw socket: read on.
    }
}

ProbeResult icmpEchoTimeout(int timeoutMs)
{
    return failedProbe("no echo reply within " + std::to_string(timeoutMs) + " ms", ProbeStatus::Timeout);
}

std::optional<ProbeResult> sendIcmpEcho(IcmpSocketKind kind, const SocketAddress& address, int timeoutMs)
{
    std::optional<IcmpEcho> echo = openIcmpEcho(kind, address.family());
    if (!echo) return std::nullopt;
    const std::int64_t t0 = monotonicMillis();
    // Fixed once as a point in time, so packets of others that wake the loop do not lengthen the
    // wait; a negative timeout counts as 0.
    const Deadline deadline(t0 + std::max(timeoutMs, 0));
    if (std::optional<ProbeResult> failed = sendIcmpEchoRequest(*echo, address)) return failed;
    for (;;) {
        const int events = waitForEvents(echo->socket.get(), POLLIN, deadline.remainingMs());
        if (events == 0) return icmpEchoTimeout(timeoutMs);
        if (events < 0) return ProbeResult{};
        // poll reports POLLERR without being asked, which is why waiting for POLLIN alone is
        // enough.
        if (std::optional<ProbeResult> answer = readIcmpEchoAnswer(*echo, (events & POLLERR) != 0, monotonicMillis() - t0))
            return answer;
    }
}

ProbeResult icmpSocketsUnavailable(int error)
{
    if (error == EPERM || error == EACCES) {
        warnOnceThatIcmpIsNotAllowed();
    } else {
        // A flag apart from the one for missing permission, so each of the two messages can be
        // logged once.
        static std::atomic_flag logged = ATOMIC_FLAG_INIT;
        logOnce(logged, LogLevel::Error, "Could not open an ICMP socket: %s", std::strerror(error));
    }
    return failedProbe(std::string("could not open an ICMP socket: ") + std::strerror(error));
}

ProbeResult probeIcmpEcho(const ProbeHost& host, int timeoutMs)
{
    std::string reason;
    const std::optional<SocketAddress> address = resolveFirstAddress(host, std::nullopt, SOCK_STREAM, &reason);
    if (!address) return failedProbe(reason);
    for (IcmpSocketKind kind : {IcmpSocketKind::Datagram, IcmpSocketKind::Raw}) {
        // A result ends the search, even a time-out, so the raw socket is not tried after a
        // datagram echo that got no reply, and the host is not waited for twice.
        if (std::optional<ProbeResult> result = sendIcmpEcho(kind, *address, timeoutMs)) return *result;
    }
    // errno still comes from the raw attempt, the last one; a call placed before this line could
    // overwrite it.
    return icmpSocketsUnavailable(errno);
}

/*
 * Probes a web server with one HTTP request, over plain TCP or TLS, and judges the status it
 * answers with. Both probes resolve the host, open a socket and connect in a shared helper, then
 * send the request, collect the answer in a buffer and hand its text to the parser with the
 * elapsed time. The connect and each wait are bounded by the time-out, and the waits after the
 * connect also by a deadline for the whole probe. The TLS probe adds the certificate's end to its
 * result once a handshake was tried, also when the probe fails.
 */
#include "probing/web_probe_posix.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "logging/logger.h"
#include "model/host_address.h"
#include "probing/http_status_parser.h"
#include "probing/probe_classification.h"
#include "probing/socket_posix.h"
#include "probing/tls_client_context.h"
#include "probing/tls_session_posix.h"

namespace {

// A server that streams without end or trickles bytes must not hold a worker.
Deadline wholeProbeDeadline(std::int64_t t0, int timeoutMs)
{
    // Twice the time-out, counted from before the connect: with t0 = 100000 and 5000 ms the probe
    // ends at 110000, and a connect that took 4000 ms leaves 6000. A negative time-out counts as
    // 0, and the 64-bit product cannot overflow.
    return Deadline(t0 + 2 * std::int64_t{std::max(timeoutMs, 0)});
}

// A TCP connection to a web server, timed from just before the connect.
struct WebConnection {
    // Closed together with this struct, so a descriptor taken from it may be used only while the
    // struct lives.
    FileDescriptor socket;
    std::int64_t startedAt = 0;
    ConnectOutcome outcome;
};

// Nothing when the name does not resolve or no socket can be had; both are an
// error, and `reason` says which.
std::optional<WebConnection> connectToWebServer(const ProbeHost& host, std::uint16_t port, int timeoutMs,
                                                std::string& reason)
{
    const std::optional<SocketAddress> address = resolveFirstAddress(host, port, SOCK_STREAM, &reason);
    if (!address) return std::nullopt;
    FileDescriptor socket = openProbeSocket(address->family(), SOCK_STREAM, reason);
    if (!socket.valid()) return std::nullopt;
    // Taken after resolving and opening the socket, so a slow name lookup does not count as the
    // server's response time.
    const std::int64_t startedAt = monotonicMillis();
    const ConnectOutcome outcome = connectWithin(socket.get(), *address, timeoutMs);
    return WebConnection{std::move(socket), startedAt, outcome};
}

void readPlainAnswer(int fd, HttpAnswerBuffer& answer, const Deadline& deadline, int stepTimeoutMs)
{
    std::array<char, HttpAnswerBuffer::kChunkBytes> chunk{};
    // Ends on a full buffer, a close, an error or a time-out alike, without telling them apart:
    // the parser judges whatever has arrived.
    while (!answer.complete()) {
        const ssize_t n = ::recv(fd, chunk.data(), answer.room(), 0);
        if (n > 0) {
            answer.append(chunk.data(), static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) return;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return;
        if (waitForEvents(fd, POLLIN, deadline.cap(stepTimeoutMs)) <= 0) return;
    }
}

}  // namespace

ProbeResult probeHttpOverTcp(const ProbeHost& host, std::uint16_t port, std::int32_t expectedStatus, int timeoutMs)
{
    std::string reason;
    const std::optional<WebConnection> connection = connectToWebServer(host, port, timeoutMs, reason);
    if (!connection) return failedProbe(reason);
    const std::int64_t t0 = connection->startedAt;
    const Deadline deadline = wholeProbeDeadline(t0, timeoutMs);
    // A failed connect is a filled-in `connection` with another outcome, not an empty one, so that
    // it can be classified.
    if (connection->outcome.kind != ConnectOutcome::Kind::Connected)
        return failedProbe(describeConnectOutcome(connection->outcome, timeoutMs),
                           classifyPlainConnect(connection->outcome));

    const int fd = connection->socket.get();
    const std::string request = buildHttpRequest(httpHostHeaderText(host.name));
    if (!sendAll(fd, request.data(), request.size(), deadline, timeoutMs))
        return failedProbe(std::string("the request could not be sent: ") + std::strerror(errno));
    HttpAnswerBuffer answer;
    readPlainAnswer(fd, answer, deadline, timeoutMs);
    // The time reported thus covers the connect, the request and the whole reading of the answer.
    const std::int64_t t1 = monotonicMillis();
    return parseHttpStatus(answer.text(), t1 - t0, expectedStatus);
}

ProbeResult probeHttpOverTls(const TlsClientContext* tls, const ProbeHost& host, std::uint16_t port,
                             std::int32_t expectedStatus, int timeoutMs)
{
    std::string reason;
    const std::optional<WebConnection> connection = connectToWebServer(host, port, timeoutMs, reason);
    if (!connection) return failedProbe(reason);
    const std::int64_t t0 = connection->startedAt;
    const Deadline deadline = wholeProbeDeadline(t0, timeoutMs);
    if (connection->outcome.kind != ConnectOutcome::Kind::Connected)
        return failedProbe(describeConnectOutcome(connection->outcome, timeoutMs),
                           classifyTlsConnect(connection->outcome));
    // Checked after the connect, so an unreachable server is still reported as such when there is
    // no context.
    if (!tls) return failedProbe("no TLS client context could be made");

    // Declared after `connection` and so destroyed before it: the session is gone by the time the
    // socket closes. A null from SSL_new is caught by valid() below.
    TlsSession session(SSL_new(tls->native()), connection->socket.get(), deadline, timeoutMs);
    if (!session.valid()) {
        static std::atomic_flag logged = ATOMIC_FLAG_INIT;
        logOnce(logged, LogLevel::Error, "Could not create a TLS connection object");
        return failedProbe("could not create a TLS connection object");
    }
    if (!session.handshake(host.name)) {
        ProbeResult failed = failedProbe(session.failure());
        // A certificate refused for being expired still shows its date this way.
        failed.certificateExpiresAt = session.certificateExpiresAt();
        return failed;
    }
    const std::optional<std::int64_t> certificateExpiresAt = session.certificateExpiresAt();
    if (!session.write(buildHttpRequest(httpHostHeaderText(host.name)))) {
        session.close();
        ProbeResult failed = failedProbe(session.failure());
        failed.certificateExpiresAt = certificateExpiresAt;
        return failed;
    }
    HttpAnswerBuffer answer;
    session.readInto(answer);
    // Read before the close, so sending the notification is not counted.
    const std::int64_t t1 = monotonicMillis();
    session.close();
    ProbeResult result = parseHttpStatus(answer.text(), t1 - t0, expectedStatus);
    // Reading can end with a failure even after a good answer, for instance when the server closes
    // the connection. The session's reason therefore replaces the parser's only when no bytes
    // arrived at all.
    if (answer.text().empty() && !session.failure().empty()) result.reason = session.failure();
    result.certificateExpiresAt = certificateExpiresAt;
    return result;
}

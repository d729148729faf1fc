/*
 * TCP, UDP and ICMP probes cut into steps for an event loop. begin starts the request and notes
 * the time, onEvents looks at what woke the socket, and onTimeout supplies the result when time
 * runs out. Each Step holds the epoll events to wait for next and, once the probe is over, its
 * result; begin can already end it. begin must come first, since latency counts from the time it
 * stores. Each probe owns its socket but leaves the measuring of time to its caller.
 */
#include "probing/loop_probes_posix.h"

#include <sys/epoll.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "probing/probe_classification.h"

namespace {

// Longer replies are cut by the kernel and still count as an answer.
constexpr std::size_t kUdpReceiveBytes = 512;

class TcpConnectProbe final : public LoopProbe {
public:
    TcpConnectProbe(FileDescriptor socket, const SocketAddress& address, int timeoutMs)
        : socket_(std::move(socket)), address_(address), timeoutMs_(timeoutMs) {}

    int fd() const override { return socket_.get(); }

    Step begin(std::int64_t nowMs) override {
        startedMs_ = nowMs;
        if (::connect(socket_.get(), address_.get(), address_.length) == 0)
            return over({ConnectOutcome::Kind::Connected, 0}, nowMs);
        // Both codes mean that the connection is still being made in the background, so the probe
        // waits.
        if (errno != EINPROGRESS && errno != EINTR) return over({ConnectOutcome::Kind::FailedAtOnce, errno}, nowMs);
        return {EPOLLOUT, std::nullopt};
    }

    // Success and failure both wake a connecting socket, so the event bits are ignored and
    // SO_ERROR tells which it was; 0 means connected.
    Step onEvents(std::uint32_t, std::int64_t nowMs) override {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket_.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return over({ConnectOutcome::Kind::WaitFailed, errno}, nowMs);
        if (error != 0) return over({ConnectOutcome::Kind::FailedDuringWait, error}, nowMs);
        return over({ConnectOutcome::Kind::Connected, 0}, nowMs);
    }

    // The 0 for the time is never used, as latency is set for Available alone.
    ProbeResult onTimeout() override { return result({ConnectOutcome::Kind::TimedOut, 0}, 0); }

private:
    Step over(const ConnectOutcome& outcome, std::int64_t nowMs) { return {0, result(outcome, nowMs)}; }

    // Serves success too: for Connected the description is empty and the status Available,
    // although failedProbe builds the result.
    ProbeResult result(const ConnectOutcome& outcome, std::int64_t nowMs) const {
        ProbeResult probe = failedProbe(describeConnectOutcome(outcome, timeoutMs_), classifyPlainConnect(outcome));
        if (probe.status == ProbeStatus::Available) probe.latencyMs = nowMs - startedMs_;
        return probe;
    }

    FileDescriptor socket_;
    SocketAddress address_;
    int timeoutMs_;
    std::int64_t startedMs_ = 0;
};

class UdpProbe final : public LoopProbe {
public:
    UdpProbe(FileDescriptor socket, const SocketAddress& address, ByteSequence payload, int timeoutMs)
        : socket_(std::move(socket)), address_(address), payload_(std::move(payload)), timeoutMs_(timeoutMs) {}

    int fd() const override { return socket_.get(); }

    Step begin(std::int64_t nowMs) override {
        // A connected socket is told of the ICMP port unreachable for its peer.
        if (::connect(socket_.get(), address_.get(), address_.length) != 0)
            return {0, failedProbe(std::string("the socket could not be connected: ") + std::strerror(errno))};
        startedMs_ = nowMs;
        // A failed send does not end the probe; the text is kept, and onTimeout gives it as the
        // reason in place of the missing answer.
        if (::send(socket_.get(), payload_.data(), payload_.size(), MSG_NOSIGNAL) < 0)
            sendFailure_ = std::string("the request could not be sent: ") + std::strerror(errno);
        return {EPOLLIN, std::nullopt};
    }

    Step onEvents(std::uint32_t, std::int64_t nowMs) override {
        std::array<std::uint8_t, kUdpReceiveBytes> buffer{};
        const ssize_t received = ::recv(socket_.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        // Saved at once, because building the strings below may change errno.
        const int error = errno;
        // A wake-up without data is no answer: keep waiting.
        if (received < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)) return {EPOLLIN, std::nullopt};
        // An empty datagram, with received equal to 0, is an answer and gets a latency.
        ProbeResult result = failedProbe({}, classifyUdpReceive(received, error));
        if (result.status == ProbeStatus::Available)
            result.latencyMs = nowMs - startedMs_;
        else if (result.status == ProbeStatus::Refused)
            result.reason = std::string("the port is closed: ") + std::strerror(error);
        else
            result.reason = std::string("the answer could not be received: ") + std::strerror(error);
        return {0, std::move(result)};
    }

    ProbeResult onTimeout() override {
        // The status stays Timeout even when the send failed; the reason alone tells the two
        // apart.
        return failedProbe(sendFailure_.empty() ? "no answer within " + std::to_string(timeoutMs_) + " ms" : sendFailure_,
                           ProbeStatus::Timeout);
    }

private:
    FileDescriptor socket_;
    SocketAddress address_;
    ByteSequence payload_;
    int timeoutMs_;
    std::int64_t startedMs_ = 0;
    std::string sendFailure_;
};

class IcmpEchoProbe final : public LoopProbe {
public:
    IcmpEchoProbe(IcmpEcho echo, const SocketAddress& address, int timeoutMs)
        : echo_(std::move(echo)), address_(address), timeoutMs_(timeoutMs) {}

    int fd() const override { return echo_.socket.get(); }

    Step begin(std::int64_t nowMs) override {
        startedMs_ = nowMs;
        if (std::optional<ProbeResult> failed = sendIcmpEchoRequest(echo_, address_)) return {0, std::move(failed)};
        return {EPOLLIN, std::nullopt};
    }

    Step onEvents(std::uint32_t events, std::int64_t nowMs) override {
        // epoll reports EPOLLERR unasked. On a datagram socket it means that an error waits in the
        // queue; for a raw one readIcmpEchoAnswer ignores the flag.
        std::optional<ProbeResult> answer = readIcmpEchoAnswer(echo_, (events & EPOLLERR) != 0, nowMs - startedMs_);
        // Packets of others were read and dropped; startedMs_ stays, so a later reply is still
        // timed from the send.
        if (!answer) return {EPOLLIN, std::nullopt};
        return {0, std::move(answer)};
    }

    ProbeResult onTimeout() override { return icmpEchoTimeout(timeoutMs_); }

private:
    IcmpEcho echo_;
    SocketAddress address_;
    int timeoutMs_;
    std::int64_t startedMs_ = 0;
};

}  // namespace

std::unique_ptr<LoopProbe> makeTcpConnectProbe(FileDescriptor socket, const SocketAddress& address, int timeoutMs) {
    return std::make_unique<TcpConnectProbe>(std::move(socket), address, timeoutMs);
}

std::unique_ptr<LoopProbe> makeUdpProbe(FileDescriptor socket, const SocketAddress& address, ByteSequence payload,
                                        int timeoutMs) {
    return std::make_unique<UdpProbe>(std::move(socket), address, std::move(payload), timeoutMs);
}

// The echo moves in whole, since its identifier and sequence are needed to match the reply.
std::unique_ptr<LoopProbe> makeIcmpEchoProbe(IcmpEcho echo, const SocketAddress& address, int timeoutMs) {
    return std::make_unique<IcmpEchoProbe>(std::move(echo), address, timeoutMs);
}

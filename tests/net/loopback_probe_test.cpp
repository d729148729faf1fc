#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "loopback_servers.h"
#include "probing/icmp_echo_posix.h"
#include "probing/sensor.h"
#include "support/program_runner.h"

namespace {

using probetest::ClosedTcpPort;
using probetest::Socket;
using probetest::TcpListener;
using probetest::UdpResponder;

constexpr std::int32_t kShortTimeoutMs = 300;

class LoopbackProbeTest : public ::testing::Test {
protected:
    std::unique_ptr<Sensor> sensor = createSensor();
};

// A listener whose accept queue is full: the kernel drops further SYNs.
struct FullBacklogListener {
    TcpListener listener{"127.0.0.1", 0};
    std::vector<Socket> fillers;

    FullBacklogListener()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(listener.port());
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        // Backlog 0 keeps one connection; the second one waits as a half-open request.
        for (int i = 0; i < 2; ++i) {
            Socket filler(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            ::connect(filler.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers.push_back(std::move(filler));
            usleep(50 * 1000);
        }
    }
};

TEST_F(LoopbackProbeTest, TcpListeningPortIsAvailableWithALatency)
{
    TcpListener listener;
    const ProbeResult result = sensor->probeTcp("127.0.0.1", listener.port(), 1000);
    EXPECT_EQ(result.status, ProbeStatus::Available);
    EXPECT_GE(result.latencyMs, 0);
    EXPECT_EQ(result.details, "");
}

TEST_F(LoopbackProbeTest, TcpHostNameResolvesLikeALiteral)
{
    TcpListener listener;
    EXPECT_EQ(sensor->probeTcp("localhost", listener.port(), 1000).status, ProbeStatus::Available);
}

TEST_F(LoopbackProbeTest, TcpClosedPortIsRefused)
{
    ClosedTcpPort closed;
    const ProbeResult result = sensor->probeTcp("127.0.0.1", closed.port(), 1000);
    EXPECT_EQ(result.status, ProbeStatus::Refused);
    EXPECT_EQ(result.latencyMs, -1);
}

TEST_F(LoopbackProbeTest, TcpUnansweredSynTimesOut)
{
    FullBacklogListener full;
    const ProbeResult result = sensor->probeTcp("127.0.0.1", full.listener.port(), kShortTimeoutMs);
    EXPECT_EQ(result.status, ProbeStatus::Timeout);
    EXPECT_EQ(result.latencyMs, -1);
}

TEST_F(LoopbackProbeTest, HostWithoutIpv4AddressIsAnErrorForEveryProtocol)
{
    for (const char* host : {"::1", ""}) {
        EXPECT_EQ(sensor->probeTcp(host, 80, kShortTimeoutMs).status, ProbeStatus::Error) << host;
        EXPECT_EQ(sensor->probeUdp(host, 53, kShortTimeoutMs).status, ProbeStatus::Error) << host;
        EXPECT_EQ(sensor->probeIcmp(host, kShortTimeoutMs).status, ProbeStatus::Error) << host;
        EXPECT_EQ(sensor->probeHttp(host, 80, 200, kShortTimeoutMs).status, ProbeStatus::Error) << host;
        EXPECT_EQ(sensor->probeHttps(host, 443, 200, kShortTimeoutMs).status, ProbeStatus::Error) << host;
    }
}

TEST(ResolveIpv4, GivesTheFirstIpv4AddressInDottedForm)
{
    EXPECT_EQ(resolveIpv4("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(resolveIpv4("localhost"), "127.0.0.1");
    EXPECT_EQ(resolveIpv4("::1"), std::nullopt);
}

TEST(MonotonicMillis, NeverGoesBack)
{
    const std::int64_t first = monotonicMillis();
    usleep(5 * 1000);
    EXPECT_GE(monotonicMillis(), first + 5);
}

TEST_F(LoopbackProbeTest, UdpAnsweringServerIsAvailableAndReceivesTheDefaultPayload)
{
    UdpResponder responder("127.0.0.1", false, "pong");
    const ProbeResult result = sensor->probeUdp("127.0.0.1", responder.port(), 1000);
    EXPECT_EQ(result.status, ProbeStatus::Available);
    EXPECT_GE(result.latencyMs, 0);
    EXPECT_EQ(result.details, "");
    ASSERT_EQ(responder.received().size(), 1u);
    EXPECT_EQ(responder.received()[0], std::string(1, '\0')) << "a port without a strategy gets the byte 00";
}

TEST_F(LoopbackProbeTest, UdpZeroLengthReplyIsAvailable)
{
    UdpResponder responder("127.0.0.1", false, "");
    EXPECT_EQ(sensor->probeUdp("127.0.0.1", responder.port(), 1000).status, ProbeStatus::Available);
}

TEST_F(LoopbackProbeTest, UdpReplyLongerThanTheBufferIsAvailable)
{
    UdpResponder responder("127.0.0.1", false, std::string(1400, 'x'));
    EXPECT_EQ(sensor->probeUdp("127.0.0.1", responder.port(), 1000).status, ProbeStatus::Available);
}

TEST_F(LoopbackProbeTest, UdpClosedPortIsRefusedBeforeTheTimeOut)
{
    // With a long time-out a refusal can only come from the port unreachable.
    const ProbeResult result = sensor->probeUdp("127.0.0.1", probetest::freeUdpPort(), 5000);
    EXPECT_EQ(result.status, ProbeStatus::Refused);
    EXPECT_EQ(result.latencyMs, -1);
}

TEST_F(LoopbackProbeTest, UdpSilentServerTimesOut)
{
    UdpResponder responder("127.0.0.1", true);
    const ProbeResult result = sensor->probeUdp("127.0.0.1", responder.port(), kShortTimeoutMs);
    EXPECT_EQ(result.status, ProbeStatus::Timeout);
    EXPECT_EQ(result.latencyMs, -1);
    EXPECT_EQ(responder.received().size(), 1u);
}

bool canOpen(IcmpSocketKind kind)
{
    const int fd = ::socket(AF_INET, (kind == IcmpSocketKind::Datagram ? SOCK_DGRAM : SOCK_RAW) | SOCK_CLOEXEC,
                            IPPROTO_ICMP);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

TEST_F(LoopbackProbeTest, IcmpEchoToLoopbackIsAvailable)
{
    if (!canOpen(IcmpSocketKind::Datagram) && !canOpen(IcmpSocketKind::Raw))
        GTEST_SKIP() << "this user may open neither an ICMP datagram socket (net.ipv4.ping_group_range) "
                        "nor a raw socket (root or cap_net_raw)";
    const ProbeResult result = sensor->probeIcmp("127.0.0.1", 1000);
    EXPECT_EQ(result.status, ProbeStatus::Available);
    EXPECT_GE(result.latencyMs, 0);
    EXPECT_EQ(result.details, "");
}

class IcmpSocketKindTest : public ::testing::TestWithParam<IcmpSocketKind> {};

TEST_P(IcmpSocketKindTest, EachSocketKindGetsItsOwnReplyWhileOthersPing)
{
    if (!canOpen(GetParam()))
        GTEST_SKIP() << (GetParam() == IcmpSocketKind::Raw ? "raw ICMP sockets need root or cap_net_raw"
                                                           : "ICMP datagram sockets are not allowed for this "
                                                             "group (net.ipv4.ping_group_range)");
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<std::thread> pingers;
    std::atomic<int> available{0};
    for (int i = 0; i < 8; ++i) {
        pingers.emplace_back([&] {
            for (int n = 0; n < 5; ++n) {
                const std::optional<ProbeResult> result = sendIcmpEcho(GetParam(), loopback, 1000);
                if (result && result->status == ProbeStatus::Available) ++available;
            }
        });
    }
    for (std::thread& pinger : pingers) pinger.join();
    EXPECT_EQ(available.load(), 40);
}

INSTANTIATE_TEST_SUITE_P(Kinds, IcmpSocketKindTest,
                         ::testing::Values(IcmpSocketKind::Datagram, IcmpSocketKind::Raw),
                         [](const ::testing::TestParamInfo<IcmpSocketKind>& caseInfo) {
                             return caseInfo.param == IcmpSocketKind::Raw ? std::string("Raw")
                                                                          : std::string("Datagram");
                         });

TEST_F(LoopbackProbeTest, OneSensorServesManyThreadsAtOnce)
{
    constexpr int kThreads = 16;
    constexpr int kRounds = 20;
    TcpListener listener("127.0.0.1", 2 * kThreads * kRounds);  // room for every connect in the queue
    ClosedTcpPort closed;
    UdpResponder responder("127.0.0.1", false, "pong");
    std::atomic<int> tcpAvailable{0};
    std::atomic<int> tcpRefused{0};
    std::atomic<int> udpAvailable{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&] {
            for (int n = 0; n < kRounds; ++n) {
                if (sensor->probeTcp("127.0.0.1", listener.port(), 1000).status == ProbeStatus::Available) ++tcpAvailable;
                if (sensor->probeTcp("127.0.0.1", closed.port(), 1000).status == ProbeStatus::Refused) ++tcpRefused;
                if (sensor->probeUdp("127.0.0.1", responder.port(), 1000).status == ProbeStatus::Available) ++udpAvailable;
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(tcpAvailable.load(), kThreads * kRounds);
    EXPECT_EQ(tcpRefused.load(), kThreads * kRounds);
    EXPECT_EQ(udpAvailable.load(), kThreads * kRounds);
}

// Waits for whatever the client sends and never answers.
void holdTheConnection(int /*fd*/, const std::atomic<bool>& stopping)
{
    while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(LoopbackProbeTest, InterruptCutsEveryKindOfWaitShortUntilResumed)
{
    using Clock = std::chrono::steady_clock;
    constexpr std::int32_t kLongTimeoutMs = 5000;
    UdpResponder silent("127.0.0.1", true);
    FullBacklogListener full;
    std::atomic<int> held{0};
    probetest::ScriptedTcpServer mute("127.0.0.1", [&held](int fd, const std::atomic<bool>& stopping) {
        ++held;
        holdTheConnection(fd, stopping);
    });
    const std::vector<std::function<ProbeResult()>> probes = {
        [&] { return sensor->probeUdp("127.0.0.1", silent.port(), kLongTimeoutMs); },
        [&] { return sensor->probeTcp("127.0.0.1", full.listener.port(), kLongTimeoutMs); },
        [&] { return sensor->probeHttp("127.0.0.1", mute.port(), 200, kLongTimeoutMs); },
        [&] { return sensor->probeHttps("127.0.0.1", mute.port(), 200, kLongTimeoutMs); },
    };

    std::vector<std::thread> running;
    for (const auto& probe : probes) running.emplace_back(probe);
    // The probes are inside their waits once the datagram and both connections are in.
    EXPECT_TRUE(testsupport::waitUntil([&] { return silent.received().size() == 1 && held == 2; },
                                       std::chrono::seconds(4)));
    const auto interrupted = Clock::now();
    sensor->interruptProbes();
    for (std::thread& thread : running) thread.join();
    EXPECT_LT(Clock::now() - interrupted, std::chrono::seconds(3));

    // While raised, a new probe does not wait at all.
    const auto later = Clock::now();
    probes[0]();
    EXPECT_LT(Clock::now() - later, std::chrono::seconds(1));

    sensor->resumeProbes();
    const auto resumed = Clock::now();
    EXPECT_EQ(sensor->probeUdp("127.0.0.1", silent.port(), kShortTimeoutMs).status, ProbeStatus::Timeout);
    EXPECT_GE(Clock::now() - resumed, std::chrono::milliseconds(kShortTimeoutMs - 50));
}

}  // namespace

/*
 * Checks TCP, UDP, HTTP and ICMP probes against peers on the loopback interface, over IPv4 and
 * IPv6. A test opens a listener, responder or scripted server on a port chosen by the kernel,
 * probes that port and compares the status, latency and details. Time-outs are provoked with a
 * silent UDP peer or a listener whose queue is full, and refusals with ports on which nobody
 * listens. ICMP tests first find out whether the current user may open the socket kind they need.
 * The last tests share one sensor between threads and interrupt probes in the middle of their
 * waits.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <mutex>
#include <vector>

#include "loopback_servers.h"
#include "probing/icmp_echo_posix.h"
#include "probing/sensor.h"
#include "probing/socket_posix.h"
#include "support/program_runner.h"

namespace {

using probetest::ClosedTcpPort;
using probetest::Socket;
using probetest::TcpListener;
using probetest::UdpResponder;

// Used mostly where the time-out is expected to run out, so it sets how long those tests take.
constexpr std::int32_t kShortTimeoutMs = 300;

bool canOpen(IcmpSocketKind kind, bool ipv6 = false)
{
    // Opening the socket is the test itself: the right depends on the user and on system settings,
    // and the kernel's answer covers both. The descriptor is closed again at once.
    const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET,
                            (kind == IcmpSocketKind::Datagram ? SOCK_DGRAM : SOCK_RAW) | SOCK_CLOEXEC,
                            ipv6 ? int{IPPROTO_ICMPV6} : int{IPPROTO_ICMP});
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

class LoopbackProbeTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so an interrupt raised on one sensor cannot
    // reach the next test.
    std::unique_ptr<Sensor> sensor = createSensor();
};

// A listener whose accept queue is full: the kernel drops further SYNs.
struct FullBacklogListener {
    TcpListener listener{"127.0.0.1", 0};
    // The connections have to stay open for as long as the listener is in use, since closing them
    // could free a place in the queue.
    std::vector<Socket> fillers;

    FullBacklogListener()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(listener.port());
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        // Backlog 0 keeps one connection; the second one waits as a half-open request.
        for (int i = 0; i < 2; ++i) {
            // Non-blocking, because the second connect cannot complete and would otherwise hold up
            // the constructor.
            Socket filler(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            ::connect(filler.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers.push_back(std::move(filler));
            // Gives the kernel 50 ms to settle one connection before the next arrives, so that the
            // queue fills in a known order.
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
    // An accepted connection carries no answer to describe, so details stay empty for TCP.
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
    // -1 stands for "no latency"; 0 is a valid measurement on loopback.
    EXPECT_EQ(result.latencyMs, -1);
}

TEST_F(LoopbackProbeTest, TcpUnansweredSynTimesOut)
{
    FullBacklogListener full;
    const ProbeResult result = sensor->probeTcp("127.0.0.1", full.listener.port(), kShortTimeoutMs);
    EXPECT_EQ(result.status, ProbeStatus::Timeout);
    EXPECT_EQ(result.latencyMs, -1);
}

// Every protocol's probe of `host`, each against a peer that answers it.
std::vector<std::pair<const char*, ProbeResult>> probeEveryProtocol(Sensor& sensor, const ProbeHost& host,
                                                                    const std::string& peerAddress)
{
    // The three peers live until the function returns, and the probes in the return statement
    // finish before that. ICMP needs no peer here, as the kernel answers the echo.
    TcpListener listener(peerAddress);
    UdpResponder responder(peerAddress, false, "reply");
    probetest::ScriptedTcpServer web(peerAddress, probetest::answerWith("HTTP/1.1 200 OK\r\n\r\n"));
    // Elements of a braced list are evaluated from left to right, so the probes run one after
    // another in this order.
    return {{"TCP", sensor.probeTcp(host, listener.port(), 1000)},
            {"UDP", sensor.probeUdp(host, responder.port(), 1000)},
            {"HTTP", sensor.probeHttp(host, web.port(), 200, 1000)},
            {"ICMP", sensor.probeIcmp(host, 1000)}};
}

// One permitted kind is enough for an echo, so both must be refused before ICMP results are left
// out.
bool icmpAllowed(bool ipv6) { return canOpen(IcmpSocketKind::Datagram, ipv6) || canOpen(IcmpSocketKind::Raw, ipv6); }

TEST_F(LoopbackProbeTest, Ipv6LoopbackAnswersEveryProtocolWrittenPlainOrInBrackets)
{
    // Three spellings of one address, then the plain spelling with a family that agrees with it.
    // All of them must reach the peers bound to ::1.
    for (const ProbeHost& host : {ProbeHost("::1"), ProbeHost("[::1]"), ProbeHost("0:0:0:0:0:0:0:1"),
                                  ProbeHost("::1", AddressFamily::Ipv6Only)}) {
        for (const auto& [protocol, result] : probeEveryProtocol(*sensor, host, "::1")) {
            // Only the ICMP result is passed over when the user lacks the right. The other three
            // protocols are still checked.
            if (std::string(protocol) == "ICMP" && !icmpAllowed(true)) continue;
            EXPECT_EQ(result.status, ProbeStatus::Available) << protocol << " " << host.name << ": " << result.reason;
            EXPECT_GE(result.latencyMs, 0) << protocol << " " << host.name;
        }
    }
}

TEST_F(LoopbackProbeTest, Ipv6ClosedPortsAreRefused)
{
    ClosedTcpPort closed("::1");
    EXPECT_EQ(sensor->probeTcp("::1", closed.port(), 1000).status, ProbeStatus::Refused);
    EXPECT_EQ(sensor->probeHttp("[::1]", closed.port(), 200, 1000).status, ProbeStatus::Refused);
    // UDP has no handshake to refuse. The refusal comes from the ICMPv6 port unreachable that the
    // kernel returns for a port nobody holds.
    EXPECT_EQ(sensor->probeUdp("::1", probetest::freeUdpPort("::1"), 1000).status, ProbeStatus::Refused);
}

TEST_F(LoopbackProbeTest, HttpOverIpv6SendsTheBracketedAddressAsHost)
{
    std::string request;
    std::mutex mutex;
    // The server's thread stores the request before it sends the answer, so the text is complete
    // once the probe is Available.
    probetest::ScriptedTcpServer web("::1", probetest::answerWith("HTTP/1.1 200 OK\r\n\r\n", &request, &mutex));
    // The address is given as 0::1 but expected back as [::1], which shows that the header is
    // built from the normalised address and not from the text passed in.
    ASSERT_EQ(sensor->probeHttp("0::1", web.port(), 200, 1000).status, ProbeStatus::Available);
    // The request was written on another thread, and the string is shared under this mutex.
    std::lock_guard lock(mutex);
    EXPECT_EQ(request, "GET / HTTP/1.1\r\nHost: [::1]\r\nConnection: close\r\n\r\n");
}

// The family a target asks for against a literal of the other family: an error
// that says so, for every protocol, before anything is sent.
TEST_F(LoopbackProbeTest, AddressOfTheOtherFamilyThanAskedIsAnErrorWithTheReason)
{
    const struct {
        ProbeHost host;
        // The peers do listen on the literal, so a probe that ignored the family would come back
        // Available and fail the test.
        const char* peer;
        const char* reason;
    } cases[] = {
        {{"::1", AddressFamily::Ipv4Only}, "::1", "is an IPv6 address, but only IPv4 is to be used"},
        {{"127.0.0.1", AddressFamily::Ipv6Only}, "127.0.0.1", "is an IPv4 address, but only IPv6 is to be used"},
    };
    for (const auto& entry : cases) {
        for (const auto& [protocol, result] : probeEveryProtocol(*sensor, entry.host, entry.peer)) {
            EXPECT_EQ(result.status, ProbeStatus::Error) << protocol << " " << entry.host.name;
            // Looks for a part of the reason, leaving the text around it free.
            EXPECT_NE(result.reason.find(entry.reason), std::string::npos) << protocol << ": " << result.reason;
        }
    }
}

TEST_F(LoopbackProbeTest, MalformedOrEmptyHostIsAnErrorForEveryProtocol)
{
    // Among these are one colon too many, a bracket without its partner on either side, and a zone
    // naming an interface that should not exist. They have to fail as addresses, so the ports need
    // no server behind them.
    for (const char* host : {":::1", "[::1", "::1]", "fe80::1%nosuchif", ""}) {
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
    // An IPv6 literal has no IPv4 form, so the result is empty rather than a mapped address.
    EXPECT_EQ(resolveIpv4("::1"), std::nullopt);
}

TEST(MonotonicMillis, NeverGoesBack)
{
    const std::int64_t first = monotonicMillis();
    usleep(5 * 1000);
    // The sleep lasts at least 5 ms, and cutting both readings to whole milliseconds keeps that
    // distance: 10.9 and 15.9 become 10 and 15.
    EXPECT_GE(monotonicMillis(), first + 5);
}

TEST_F(LoopbackProbeTest, UdpAnsweringServerIsAvailableAndReceivesTheDefaultPayload)
{
    UdpResponder responder("127.0.0.1", false, "pong");
    const ProbeResult result = sensor->probeUdp("127.0.0.1", responder.port(), 1000);
    EXPECT_EQ(result.status, ProbeStatus::Available);
    EXPECT_GE(result.latencyMs, 0);
    EXPECT_EQ(result.details, "");
    // Must hold before the element is read below.
    ASSERT_EQ(responder.received().size(), 1u);
    // Built by count, because a string made from the literal "\0" would stop at the null and be
    // empty.
    EXPECT_EQ(responder.received()[0], std::string(1, '\0')) << "a port without a strategy gets the byte 00";
}

TEST_F(LoopbackProbeTest, UdpZeroLengthReplyIsAvailable)
{
    UdpResponder responder("127.0.0.1", false, "");
    // A datagram without content is still a reply. A receive result of 0 means end of stream on
    // TCP but not on UDP.
    EXPECT_EQ(sensor->probeUdp("127.0.0.1", responder.port(), 1000).status, ProbeStatus::Available);
}

TEST_F(LoopbackProbeTest, UdpReplyLongerThanTheBufferIsAvailable)
{
    // A datagram socket drops what does not fit into the receive buffer. The arrival alone proves
    // that the service answers.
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
    // A silent responder still records what it gets, so this shows that the time-out followed a
    // datagram that arrived, and that it was sent once.
    EXPECT_EQ(responder.received().size(), 1u);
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

// A socket kind and the loopback address of one family.
using IcmpCase = std::pair<IcmpSocketKind, const char*>;

// Calls the echo function with a fixed socket kind, where probeIcmp() leaves the choice of kind to
// the code under test.
class IcmpSocketKindTest : public ::testing::TestWithParam<IcmpCase> {};

TEST_P(IcmpSocketKindTest, EachSocketKindGetsItsOwnReplyWhileOthersPing)
{
    const auto [kind, host] = GetParam();
    const bool ipv6 = std::string(host) == "::1";
    // Skips rather than fails, since the missing right belongs to the user running the test and
    // says nothing about the code.
    if (!canOpen(kind, ipv6))
        GTEST_SKIP() << (kind == IcmpSocketKind::Raw ? "raw ICMP sockets need root or cap_net_raw"
                                                     : "ICMP datagram sockets are not allowed for this "
                                                       "group (net.ipv4.ping_group_range)");
    std::string reason;
    // Resolved once before the threads start, and only read by them afterwards.
    const std::optional<SocketAddress> loopback = resolveFirstAddress(host, std::nullopt, SOCK_STREAM, &reason);
    ASSERT_TRUE(loopback) << reason;
    std::vector<std::thread> pingers;
    std::atomic<int> available{0};
    // A raw ICMP socket also receives replies meant for other sockets. With 8 threads pinging at
    // once, a probe has to pick out its own reply, and all 8 * 5 = 40 must succeed.
    for (int i = 0; i < 8; ++i) {
        pingers.emplace_back([&] {
            for (int n = 0; n < 5; ++n) {
                // An empty optional counts as a failed ping, so it too shows up as a total below
                // 40.
                const std::optional<ProbeResult> result = sendIcmpEcho(kind, *loopback, 1000);
                if (result && result->status == ProbeStatus::Available) ++available;
            }
        });
    }
    for (std::thread& pinger : pingers) pinger.join();
    EXPECT_EQ(available.load(), 40);
}

INSTANTIATE_TEST_SUITE_P(Kinds, IcmpSocketKindTest,
                         ::testing::Values(IcmpCase{IcmpSocketKind::Datagram, "127.0.0.1"},
                                           IcmpCase{IcmpSocketKind::Raw, "127.0.0.1"},
                                           IcmpCase{IcmpSocketKind::Datagram, "::1"},
                                           IcmpCase{IcmpSocketKind::Raw, "::1"}),
                         [](const ::testing::TestParamInfo<IcmpCase>& caseInfo) {
                             // Gives names such as RawIpv6 and DatagramIpv4. Kind and family
                             // together keep the four names unique.
                             const std::string kind =
                                 caseInfo.param.first == IcmpSocketKind::Raw ? "Raw" : "Datagram";
                             return kind + (std::string(caseInfo.param.second) == "::1" ? "Ipv6" : "Ipv4");
                         });

TEST_F(LoopbackProbeTest, OneSensorServesManyThreadsAtOnce)
{
    constexpr int kThreads = 16;
    constexpr int kRounds = 20;
    // 2 * 16 * 20 = 640 places for the 320 connects that are expected.
    TcpListener listener("127.0.0.1", 2 * kThreads * kRounds);  // room for every connect in the queue
    ClosedTcpPort closed;
    UdpResponder responder("127.0.0.1", false, "pong");
    // One counter per outcome, so a failure shows which protocol went wrong. They are atomic
    // because 16 threads raise them.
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
    // Longer than the 3 seconds allowed after the interrupt, so probes that return in time cannot
    // simply have timed out.
    constexpr std::int32_t kLongTimeoutMs = 5000;
    UdpResponder silent("127.0.0.1", true);
    FullBacklogListener full;
    // Declared before the server whose handlers raise it, so it is destroyed only after the server
    // has joined them.
    std::atomic<int> held{0};
    probetest::ScriptedTcpServer mute("127.0.0.1", [&held](int fd, const std::atomic<bool>& stopping) {
        ++held;
        holdTheConnection(fd, stopping);
    });
    // One probe per kind of wait: for a datagram, for a connection, for an HTTP answer and for a
    // TLS handshake. The first entry is used again below.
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
    // The thread objects discard the results. What counts is how soon all four have returned.
    for (std::thread& thread : running) thread.join();
    EXPECT_LT(Clock::now() - interrupted, std::chrono::seconds(3));

    // While raised, a new probe does not wait at all.
    const auto later = Clock::now();
    // Left alone, this probe would wait 5000 ms for the silent responder.
    probes[0]();
    EXPECT_LT(Clock::now() - later, std::chrono::seconds(1));

    // The interrupt stays in force until this call. After it, the same silent peer must again cost
    // a full wait: at least 300 - 50 = 250 ms.
    sensor->resumeProbes();
    const auto resumed = Clock::now();
    EXPECT_EQ(sensor->probeUdp("127.0.0.1", silent.port(), kShortTimeoutMs).status, ProbeStatus::Timeout);
    EXPECT_GE(Clock::now() - resumed, std::chrono::milliseconds(kShortTimeoutMs - 50));
}

}  // namespace

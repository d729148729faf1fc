/*
 * Checks IPv4 probes, and ICMP echoes of both families, between two network namespaces joined by a
 * link. Each test starts its servers in the server namespace, loads nftables rules there when it
 * needs a drop or a rejection, and then probes from the client namespace. The ICMP tests run once
 * for each pairing of socket kind and address family and call the echo function directly instead
 * of going through the sensor. The last test takes away both ways of opening an ICMP socket.
 */
#include <arpa/inet.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "logging/logger.h"
#include "loopback_servers.h"
#include "network_namespaces.h"
#include "probing/icmp_echo_posix.h"
#include "probing/sensor.h"
#include "probing/socket_posix.h"
#include "probing/udp_payload_registry.h"
#include "support/log_capture.h"

namespace {

using probetest::NamespacePair;

constexpr const char* kServer = NamespacePair::kServerAddress;
constexpr std::int32_t kShortTimeoutMs = 300;

// An nftables input chain for the server namespace holding `rule`, for IPv4
// (table family "ip") or IPv6 ("ip6").
std::string serverInputRule(const std::string& rule, const std::string& family = "ip")
{
    // `rule` may hold two statements joined by a newline, as the UDP test does. Other packets
    // pass, since the chain's policy is accept.
    return "table " + family + " probetest {\n"
           "  chain input {\n"
           "    type filter hook input priority 0; policy accept;\n"
           "    " + rule + "\n"
           "  }\n"
           "}\n";
}

// Gives each test a fresh pair of namespaces and a fresh sensor, so rules and settings loaded by
// one test do not reach the next.
class NamespaceProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::optional<std::string> reason = NamespacePair::unavailableReason()) GTEST_SKIP() << *reason;
        namespaces = std::make_unique<NamespacePair>();
    }

    // Servers are locals of the test bodies, so they are gone before this runs. After a skip the
    // pointer is null and the reset does nothing.
    void TearDown() override { namespaces.reset(); }

    // Runs one probe from the client namespace.
    ProbeResult probe(const std::function<ProbeResult(Sensor&)>& call)
    {
        // Filled by reference inside the client namespace, so inClient has to finish the call
        // before it returns.
        ProbeResult result;
        namespaces->inClient([&] { result = call(*sensor); });
        return result;
    }

    // A socket keeps the namespace of the thread that created it, so only the construction has to
    // happen inside inServer.
    template <typename Server, typename... Arguments>
    std::unique_ptr<Server> startInServer(Arguments&&... arguments)
    {
        std::unique_ptr<Server> server;
        namespaces->inServer([&] { server = std::make_unique<Server>(std::forward<Arguments>(arguments)...); });
        return server;
    }

    std::unique_ptr<NamespacePair> namespaces;
    std::unique_ptr<Sensor> sensor = createSensor();
};

TEST_F(NamespaceProbeTest, TcpListenerAcrossTheLinkIsAvailable)
{
    const auto listener = startInServer<probetest::TcpListener>(kServer);
    const ProbeResult result = probe([&](Sensor& s) { return s.probeTcp(kServer, listener->port(), 1000); });
    EXPECT_EQ(result.status, ProbeStatus::Available);
    EXPECT_GE(result.latencyMs, 0);
}

// Reaches the same status in two ways: the kernel resets a connect to a port without a listener,
// and a rule resets one to a port that does have a listener.
TEST_F(NamespaceProbeTest, TcpClosedOrResetPortIsRefused)
{
    const auto closed = startInServer<probetest::ClosedTcpPort>(kServer);
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeTcp(kServer, closed->port(), 1000); }).status,
              ProbeStatus::Refused);

    // The listener shows that the refusal comes from the rule, since the connect would succeed
    // without it.
    const auto listener = startInServer<probetest::TcpListener>(kServer);
    namespaces->loadServerRules(
        serverInputRule("tcp dport " + std::to_string(listener->port()) + " reject with tcp reset"));
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeTcp(kServer, listener->port(), 1000); }).status,
              ProbeStatus::Refused);
}

TEST_F(NamespaceProbeTest, TcpDroppedSynTimesOut)
{
    const auto listener = startInServer<probetest::TcpListener>(kServer);
    namespaces->loadServerRules(serverInputRule("tcp dport " + std::to_string(listener->port()) + " drop"));
    const ProbeResult result = probe([&](Sensor& s) { return s.probeTcp(kServer, listener->port(), kShortTimeoutMs); });
    EXPECT_EQ(result.status, ProbeStatus::Timeout);
    // A probe that got no answer carries -1 in place of a latency.
    EXPECT_EQ(result.latencyMs, -1);
}

// The same dropped SYN gives a time-out for HTTP and an error for HTTPS. The HTTPS probe must
// still keep to its own limit, so it has to end within 2 * 300 + 1500 = 2100 ms.
TEST_F(NamespaceProbeTest, HttpDroppedConnectTimesOutButHttpsReportsAnError)
{
    const auto listener = startInServer<probetest::TcpListener>(kServer);
    namespaces->loadServerRules(serverInputRule("tcp dport " + std::to_string(listener->port()) + " drop"));
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeHttp(kServer, listener->port(), 200, kShortTimeoutMs); }).status,
              ProbeStatus::Timeout);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeHttps(kServer, listener->port(), 200, kShortTimeoutMs); }).status,
              ProbeStatus::Error);
    // Generous slack: this guards against waiting for the system's connect time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2 * kShortTimeoutMs + 1500));
}

// Binds a responder to each well-known port and compares the datagram that arrived with what
// payloadFor gives for that port. The fixed ports cannot clash with services of the machine,
// because the namespace has its own port space.
TEST_F(NamespaceProbeTest, UdpServicesReceiveTheirProtocolsRequestOnTheWire)
{
    for (std::uint16_t port : {53, 123, 161, 162, 500, 1194, 4500}) {
        const auto responder = startInServer<probetest::UdpResponder>(kServer, false, "reply", port);
        const ProbeResult result = probe([&](Sensor& s) { return s.probeUdp(kServer, port, 1000); });
        EXPECT_EQ(result.status, ProbeStatus::Available) << port;
        const std::vector<std::string> received = responder->received();
        // Exactly one datagram also means that the probe did not repeat its request; the ASSERT
        // guards the index below.
        ASSERT_EQ(received.size(), 1u) << port;
        const ByteSequence expected = payloadFor(port);
        const ByteSequence sent(received[0].begin(), received[0].end());
        // Each call of payloadFor draws new random bytes, so the two requests differ there. On
        // port 500 bytes 8 to 215 are compared; on port 4500 everything sits four bytes later, so
        // bytes 12 to 219 are.
        if (port == 500 || port == 4500) {
            // SPI and nonce are random: compare everything else.
            const std::size_t at = port == 4500 ? 4 : 0;
            ASSERT_EQ(sent.size(), expected.size()) << port;
            EXPECT_EQ(ByteSequence(sent.begin() + at + 8, sent.begin() + at + 216),
                      ByteSequence(expected.begin() + at + 8, expected.begin() + at + 216))
                << port;
            // On port 4500 the request starts with four zero bytes, which tell IKE from ESP there.
            // On port 500 both ranges are empty and the check passes.
            EXPECT_EQ(ByteSequence(sent.begin(), sent.begin() + at), ByteSequence(at, 0)) << port;
        } else {
            EXPECT_EQ(sent, expected) << port;
        }
    }
}

// Separates the ICMP answers to a UDP probe: port unreachable means refused, while host
// unreachable counts as silence and runs into the time-out.
TEST_F(NamespaceProbeTest, UdpPortUnreachableIsRefusedAndOtherSilenceATimeout)
{
    const std::uint16_t closed = 7100;
    // Nothing is bound to this port in the server namespace, so the kernel itself sends the port
    // unreachable. The refusal does not have to wait for the 5000 ms.
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeUdp(kServer, closed, 5000); }).status, ProbeStatus::Refused);

    // Both responders would reply, so the silence below comes from the rules alone.
    const auto dropped = startInServer<probetest::UdpResponder>(kServer, false, "reply");
    const auto unreachable = startInServer<probetest::UdpResponder>(kServer, false, "reply");
    namespaces->loadServerRules(
        serverInputRule("udp dport " + std::to_string(dropped->port()) + " drop\n    udp dport " +
                        std::to_string(unreachable->port()) + " reject with icmp type host-unreachable"));
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeUdp(kServer, dropped->port(), kShortTimeoutMs); }).status,
              ProbeStatus::Timeout);
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeUdp(kServer, unreachable->port(), kShortTimeoutMs); }).status,
              ProbeStatus::Timeout)
        << "only a port unreachable means refused";
}

// A socket kind and the server address of one family.
using IcmpCase = std::pair<IcmpSocketKind, bool /* IPv6 */>;

// Adds a test parameter to the fixture above, so each TEST_P runs for every pairing of socket kind
// and family listed at INSTANTIATE_TEST_SUITE_P.
class NamespaceIcmpTest : public NamespaceProbeTest, public ::testing::WithParamInterface<IcmpCase> {
protected:
    void SetUp() override
    {
        NamespaceProbeTest::SetUp();
        // GTEST_SKIP in the base class returns only from that function. Without this check the
        // code below would use a null `namespaces`.
        if (IsSkipped()) return;
        // One range allows the datagram sockets of both families.
        if (kind() == IcmpSocketKind::Datagram) namespaces->setClientSysctl("ipv4/ping_group_range", "0 2147483647");
        if (ipv6()) namespaces->addIpv6Addresses();
        std::string reason;
        server = resolveFirstAddress(ipv6() ? NamespacePair::kServerAddress6 : kServer, std::nullopt, SOCK_STREAM,
                                     &reason);
        ASSERT_TRUE(server) << reason;
    }

    IcmpSocketKind kind() const { return GetParam().first; }
    bool ipv6() const { return GetParam().second; }
    // Takes the rule in both spellings, because nftables names ICMP differently per family, and
    // puts the chosen one into a table of the matching family.
    std::string rule(const std::string& v4, const std::string& v6) const
    {
        return serverInputRule(ipv6() ? v6 : v4, ipv6() ? "ip6" : "ip");
    }

    ProbeResult echo()
    {
        // An empty value means that the socket could not be opened, which is a different failure
        // from a probe that got no answer. The failure is recorded without stopping, and the
        // caller receives a default result.
        std::optional<ProbeResult> result;
        namespaces->inClient([&] { result = sendIcmpEcho(kind(), *server, kShortTimeoutMs); });
        if (!result) ADD_FAILURE() << "the ICMP socket could not be opened";
        return result.value_or(ProbeResult{});
    }

    std::optional<SocketAddress> server;
};

TEST_P(NamespaceIcmpTest, AnsweringHostIsAvailable)
{
    const ProbeResult result = echo();
    EXPECT_EQ(result.status, ProbeStatus::Available);
    EXPECT_GE(result.latencyMs, 0);
}

// The rule drops only echo requests, so for IPv6 neighbour discovery, which also runs over ICMPv6,
// still works.
TEST_P(NamespaceIcmpTest, HostDroppingEchoRequestsTimesOut)
{
    namespaces->loadServerRules(rule("icmp type echo-request drop", "icmpv6 type echo-request drop"));
    const ProbeResult result = echo();
    EXPECT_EQ(result.status, ProbeStatus::Timeout);
    EXPECT_EQ(result.latencyMs, -1);
}

// Unlike the UDP probe, an echo takes a host or address unreachable as an error at once and not as
// silence.
TEST_P(NamespaceIcmpTest, DestinationUnreachableAnswerIsAnError)
{
    namespaces->loadServerRules(rule("icmp type echo-request reject with icmp type host-unreachable",
                                     "icmpv6 type echo-request reject with icmpv6 type addr-unreachable"));
    const ProbeResult result = echo();
    EXPECT_EQ(result.status, ProbeStatus::Error);
    EXPECT_EQ(result.latencyMs, -1);
}

// The last argument names each case from its parameter: {Raw, true} becomes RawIpv6. These names
// must be unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, NamespaceIcmpTest,
                         ::testing::Values(IcmpCase{IcmpSocketKind::Datagram, false},
                                           IcmpCase{IcmpSocketKind::Raw, false},
                                           IcmpCase{IcmpSocketKind::Datagram, true},
                                           IcmpCase{IcmpSocketKind::Raw, true}),
                         [](const ::testing::TestParamInfo<IcmpCase>& caseInfo) {
                             const std::string kind =
                                 caseInfo.param.first == IcmpSocketKind::Raw ? "Raw" : "Datagram";
                             return kind + (caseInfo.param.second ? "Ipv6" : "Ipv4");
                         });

// Takes CAP_NET_RAW out of the calling thread's effective capabilities.
bool dropRawSocketCapability()
{
    // A pid of 0 means the calling thread. Version 3 of the interface splits the capabilities over
    // two 32-bit words, hence the array of two.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    // The current sets are read first so that capset changes a single bit and keeps the rest.
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    // CAP_NET_RAW is 13, so this clears bit 13 of word 0. The permitted set stays as it was.
    data[CAP_NET_RAW / 32].effective &= ~(1u << (CAP_NET_RAW % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Blocks both kinds of ICMP socket and probes three times: each probe must fail, but the advice
// may be logged only once.
TEST_F(NamespaceProbeTest, IcmpWithoutAnyAllowedSocketIsAnErrorAndSaysOnceHowToAllowIt)
{
    auto& capture = testsupport::LogCapture::process();
    // The capture belongs to the whole process, so lines logged by earlier tests have to go before
    // warnings are counted.
    capture.clear();
    // The lower bound is above the upper one, so the range holds no group and datagram ICMP
    // sockets are refused.
    namespaces->setClientSysctl("ipv4/ping_group_range", "1 0");
    std::vector<ProbeResult> results;
    // Capabilities belong to a thread, so the drop and the probes must share one call of inClient;
    // probe() would enter the namespace anew each time.
    namespaces->inClient([&] {
        ASSERT_TRUE(dropRawSocketCapability());
        for (int i = 0; i < 3; ++i) results.push_back(sensor->probeIcmp(kServer, kShortTimeoutMs));
    });
    // A failed ASSERT in the lambda leaves only the lambda, so the count is checked again here.
    ASSERT_EQ(results.size(), 3u);
    for (const ProbeResult& result : results) EXPECT_EQ(result.status, ProbeStatus::Error);

    int warnings = 0;
    for (const auto& line : capture.lines(LogLevel::Warn)) {
        ++warnings;
        // The warning has to name both remedies, the group range setting and the file capability.
        EXPECT_NE(line.find("net.ipv4.ping_group_range"), std::string::npos) << line;
        EXPECT_NE(line.find("setcap cap_net_raw+ep"), std::string::npos) << line;
    }
    EXPECT_EQ(warnings, 1);
}

}  // namespace

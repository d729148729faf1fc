/*
 * Checks the sensor and the command-line probe tool over IPv6 between two network namespaces
 * joined by a link. Servers are created inside the server namespace, while probes and the tool run
 * inside the client namespace, where a private hosts file resolves the test name. Tests that need
 * silence load nftables rules into the server namespace, after the servers have started, because
 * the rules name ports that are known only then. Where the namespaces cannot be made, the tests
 * are skipped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>

#include "loopback_servers.h"
#include "network_namespaces.h"
#include "probing/sensor.h"
#include "support/command_run.h"
#include "support/program_runner.h"
#include "test_certificates.h"
#include "tls_test_server.h"

namespace {

using namespace probetest;

// Some expectations below spell this address out as fd00:231::2, so they must change together with
// it.
constexpr const char* kServer6 = NamespacePair::kServerAddress6;
// Used where packets are dropped, since such a probe has to wait its whole time-out.
constexpr std::int32_t kShortTimeoutMs = 300;
// A name that the private hosts file of the tests gives an IPv6 address only.
constexpr const char* kV6OnlyName = "v6only.probetest";
// A zero Content-Length makes the answer complete at the end of its headers.
const std::string kOkAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";

// Both ends with their IPv6 addresses, a hosts file naming the server's, and a
// certificate for the server by address and by that name.
class Ipv6NamespaceProbeTest : public ::testing::Test {
protected:
    // A skip returns from here with both pointers still null; googletest then does not run the
    // test body.
    void SetUp() override
    {
        if (const std::optional<std::string> reason = NamespacePair::unavailableReason()) GTEST_SKIP() << *reason;
        namespaces = std::make_unique<NamespacePair>();
        // The addresses have to exist before a test binds a server to one of them.
        namespaces->addIpv6Addresses();
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement.
        std::ofstream(hostsFile()) << "127.0.0.1 localhost\n" << kServer6 << " " << kV6OnlyName << "\n";

        const Credential root = makeRootCa("Skerrywatch Test Root");
        LeafOptions options;
        // HTTPS probes reach the server by name and by literal, so the certificate has to cover
        // both.
        options.dnsNames = {kV6OnlyName};
        options.ipAddresses = {kServer6};
        const Credential leaf = makeLeaf(options, &root);
        writeCertificates(file("root.pem"), {&root});
        // The server presents only the leaf; the sensor gets the root that signed it from
        // root.pem.
        writeCertificates(file("chain.pem"), {&leaf});
        writeKey(file("key.pem"), leaf);
        sensor = createSensor(file("root.pem"));
    }

    std::string file(const std::string& name) const { return (folder.path() / name).string(); }
    std::string hostsFile() const { return file("hosts"); }

    // Runs one probe from the client namespace, which sees the private hosts file.
    ProbeResult probe(const std::function<ProbeResult(Sensor&)>& call)
    {
        // The lambda fills this local by reference, so the helper relies on inClientWithHosts
        // finishing the call before it returns.
        ProbeResult result;
        namespaces->inClientWithHosts(hostsFile(), [&] { result = call(*sensor); });
        return result;
    }

    // Runs skerrywatch-probe in the client namespace with the private hosts file.
    testsupport::CommandRun tool(const std::vector<std::string>& arguments)
    {
        testsupport::CommandRun run;
        namespaces->inClientWithHosts(hostsFile(), [&] { run = testsupport::runCommand(SW_PROBE_TOOL, arguments); });
        return run;
    }

    // On Linux a socket stays in the namespace of the thread that created it. Constructing the
    // server inside inServer is therefore enough, and the test can use the returned object from
    // its own thread.
    template <typename Server, typename... Arguments>
    std::unique_ptr<Server> startInServer(Arguments&&... arguments)
    {
        std::unique_ptr<Server> server;
        namespaces->inServer([&] { server = std::make_unique<Server>(std::forward<Arguments>(arguments)...); });
        return server;
    }

    // `rule` may hold several statements joined by a newline, as the time-out test does for TCP,
    // UDP and ICMPv6. Whatever matches none of them is accepted by the chain's policy.
    void dropInServer(const std::string& rule) const
    {
        namespaces->loadServerRules("table ip6 probetest {\n  chain input {\n"
                                    "    type filter hook input priority 0; policy accept;\n    " +
                                    rule + "\n  }\n}\n");
    }

    // Members are destroyed in reverse order: the sensor first, then the namespaces, and last the
    // folder holding the certificates and the hosts file.
    testsupport::TempDir folder;
    std::unique_ptr<NamespacePair> namespaces;
    std::unique_ptr<Sensor> sensor;
};

// Three spellings of the host times five probe kinds give fifteen results, all expected to be
// available with a latency of at least 0.
TEST_F(Ipv6NamespaceProbeTest, EveryProbeKindAnswersAcrossTheLinkByAddressAndByAnIpv6OnlyName)
{
    const auto listener = startInServer<TcpListener>(kServer6);
    const auto responder = startInServer<UdpResponder>(kServer6, false, "reply");
    const auto web = startInServer<ScriptedTcpServer>(kServer6, answerWith(kOkAnswer));
    std::unique_ptr<TlsTestServer> tls;
    namespaces->inServer([&] { tls = std::make_unique<TlsTestServer>(file("chain.pem"), file("key.pem"), kOkAnswer, kServer6); });

    for (const std::string& host : {std::string(kServer6), "[" + std::string(kServer6) + "]", std::string(kV6OnlyName)}) {
        const std::pair<const char*, ProbeResult> results[] = {
            {"ICMP", probe([&](Sensor& s) { return s.probeIcmp(host, 1000); })},
            {"TCP", probe([&](Sensor& s) { return s.probeTcp(host, listener->port(), 1000); })},
            {"UDP", probe([&](Sensor& s) { return s.probeUdp(host, responder->port(), 1000); })},
            {"HTTP", probe([&](Sensor& s) { return s.probeHttp(host, web->port(), 200, 1000); })},
            {"HTTPS", probe([&](Sensor& s) { return s.probeHttps(host, tls->port(), 200, 1000); })},
        };
        // EXPECT instead of ASSERT lets one run report every failing kind and spelling.
        for (const auto& [kind, result] : results) {
            EXPECT_EQ(result.status, ProbeStatus::Available) << kind << " " << host << ": " << result.reason;
            EXPECT_GE(result.latencyMs, 0) << kind << " " << host;
        }
    }
    // As browsers do: the name goes into the server name indication, an address literal does not.
    ASSERT_EQ(probe([&](Sensor& s) { return s.probeHttps(kV6OnlyName, tls->port(), 200, 1000); }).status,
              ProbeStatus::Available);
    // The TLS server remembers the latest connection, so each check must directly follow its own
    // probe.
    EXPECT_EQ(tls->lastServerName(), kV6OnlyName);
    ASSERT_EQ(probe([&](Sensor& s) { return s.probeHttps(kServer6, tls->port(), 200, 1000); }).status,
              ProbeStatus::Available);
    EXPECT_EQ(tls->lastServerName(), "");
    // In the Host header the literal stands in brackets and without the port.
    EXPECT_EQ(tls->lastRequest(), "GET / HTTP/1.1\r\nHost: [fd00:231::2]\r\nConnection: close\r\n\r\n");
}

// Goes through two kinds of failure: closed ports, where the kernel answers at once with a reset
// or a port unreachable, and live servers whose incoming packets are dropped, so that only the
// probe's own time limit ends the wait.
TEST_F(Ipv6NamespaceProbeTest, ClosedPortsAreRefusedAndDroppedOnesTimeOut)
{
    const auto closed = startInServer<ClosedTcpPort>(kServer6);
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeTcp(kServer6, closed->port(), 1000); }).status, ProbeStatus::Refused);
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeHttp(kServer6, closed->port(), 200, 1000); }).status,
              ProbeStatus::Refused);
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeHttps(kServer6, closed->port(), 200, 1000); }).status,
              ProbeStatus::Refused);
    // This test starts nothing on port 7100, and the server namespace has its own port space, so
    // the port is closed.
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeUdp(kServer6, 7100, 1000); }).status, ProbeStatus::Refused);

    const auto listener = startInServer<TcpListener>(kServer6);
    const auto responder = startInServer<UdpResponder>(kServer6, false, "reply");
    // Both servers would answer without these rules, so a time-out below can only come from the
    // drops.
    dropInServer("tcp dport " + std::to_string(listener->port()) + " drop\n    udp dport " +
                 std::to_string(responder->port()) + " drop\n    icmpv6 type echo-request drop");
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeTcp(kServer6, listener->port(), kShortTimeoutMs); }).status,
              ProbeStatus::Timeout);
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeHttp(kServer6, listener->port(), 200, kShortTimeoutMs); }).status,
              ProbeStatus::Timeout);
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeUdp(kServer6, responder->port(), kShortTimeoutMs); }).status,
              ProbeStatus::Timeout);
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeIcmp(kServer6, kShortTimeoutMs); }).status, ProbeStatus::Timeout);
    const auto started = std::chrono::steady_clock::now();
    // For the same dropped connect HTTPS reports an error where HTTP reports a time-out. The limit
    // checked next is 2 * 300 + 1500 = 2100 ms.
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeHttps(kServer6, listener->port(), 200, kShortTimeoutMs); }).status,
              ProbeStatus::Error);
    // Generous slack: this guards against waiting for the system's connect time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2 * kShortTimeoutMs + 1500));
}

// A link-local address is valid only on one link, so an interface must be named with it. The zone
// is local to each side: the server binds with the name of its own interface, and the client
// probes with the name of its own.
TEST_F(Ipv6NamespaceProbeTest, LinkLocalAddressNeedsItsZone)
{
    const auto listener = startInServer<TcpListener>(std::string(NamespacePair::kServerLinkLocal) + "%" +
                                                     namespaces->serverLink());
    const std::string zoned = std::string(NamespacePair::kServerLinkLocal) + "%" + namespaces->clientLink();
    for (const std::string& host : {zoned, "[" + zoned + "]"}) {
        const ProbeResult result = probe([&](Sensor& s) { return s.probeTcp(host, listener->port(), 1000); });
        EXPECT_EQ(result.status, ProbeStatus::Available) << host << ": " << result.reason;
        EXPECT_EQ(probe([&](Sensor& s) { return s.probeIcmp(host, 1000); }).status, ProbeStatus::Available) << host;
    }
    // The reason text is checked as well, because nothing listens on port 80 and the status alone
    // would not show that the zone was at fault.
    const ProbeResult unknownZone =
        probe([&](Sensor& s) { return s.probeTcp(std::string(NamespacePair::kServerLinkLocal) + "%nosuchif", 80, 1000); });
    EXPECT_EQ(unknownZone.status, ProbeStatus::Error);
    EXPECT_NE(unknownZone.reason.find("no network interface"), std::string::npos) << unknownZone.reason;
}

// The name has only an IPv6 address. Asking for IPv6 must work, and asking for IPv4 must fail with
// a reason rather than fall back to the address that exists.
TEST_F(Ipv6NamespaceProbeTest, FamilyChoiceDecidesWhichAddressesOfANameMayBeUsed)
{
    const auto listener = startInServer<TcpListener>(kServer6);
    EXPECT_EQ(probe([&](Sensor& s) { return s.probeTcp({kV6OnlyName, AddressFamily::Ipv6Only}, listener->port(), 1000); })
                  .status,
              ProbeStatus::Available);
    // The same check for all five probe kinds; the lambdas hide their different parameters. The
    // listener is up, so a TCP probe that wrongly used IPv6 would come out as available.
    for (const auto& probeOf : std::vector<std::function<ProbeResult(Sensor&, const ProbeHost&)>>{
             [](Sensor& s, const ProbeHost& h) { return s.probeIcmp(h, 1000); },
             [&](Sensor& s, const ProbeHost& h) { return s.probeTcp(h, listener->port(), 1000); },
             [](Sensor& s, const ProbeHost& h) { return s.probeUdp(h, 53, 1000); },
             [&](Sensor& s, const ProbeHost& h) { return s.probeHttp(h, listener->port(), 200, 1000); },
             [&](Sensor& s, const ProbeHost& h) { return s.probeHttps(h, listener->port(), 200, 1000); }}) {
        const ProbeResult result =
            probe([&](Sensor& s) { return probeOf(s, ProbeHost(kV6OnlyName, AddressFamily::Ipv4Only)); });
        EXPECT_EQ(result.status, ProbeStatus::Error);
        EXPECT_EQ(result.reason, std::string("the name ") + kV6OnlyName + " has no IPv4 address, only IPv6 ones");
    }
}

// Checks the tool by its exit codes: 0 for available, 1 for a time-out, 2 for refused, and 3 when
// the name has no address of the requested family.
TEST_F(Ipv6NamespaceProbeTest, ProbeToolTakesLiteralsAndNamesWithTheFamilyOptions)
{
    const auto listener = startInServer<TcpListener>(kServer6);
    const auto closed = startInServer<ClosedTcpPort>(kServer6);
    const std::string port = std::to_string(listener->port());

    const testsupport::CommandRun plain = tool({"tcp", kServer6, port});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    // The brackets are escaped for the regular expression; the tool prints them around the bare
    // literal it was given. Only the latency may vary.
    EXPECT_TRUE(std::regex_match(plain.out, std::regex("TCP \\[fd00:231::2\\]:" + port +
                                                       " status=Available latency_ms=[0-9]+ details=\n")))
        << plain.out;
    EXPECT_EQ(tool({"-6", "tcp", "[fd00:231::2]", port}).exitCode, 0);
    // The family option is accepted after the positional arguments as well as before them.
    EXPECT_EQ(tool({"tcp", kV6OnlyName, port, "-6"}).exitCode, 0);
    EXPECT_EQ(tool({"icmp", kServer6, "--timeout", "1000"}).exitCode, 0);
    EXPECT_EQ(tool({"tcp", kServer6, std::to_string(closed->port())}).exitCode, 2);

    const testsupport::CommandRun ipv4Only = tool({"-4", "tcp", kV6OnlyName, port});
    EXPECT_EQ(ipv4Only.exitCode, 3);
    EXPECT_NE(ipv4Only.err.find("has no IPv4 address, only IPv6 ones"), std::string::npos) << ipv4Only.err;

    // Loaded last, because the calls above need the same port to answer.
    dropInServer("tcp dport " + port + " drop");
    EXPECT_EQ(tool({"tcp", kServer6, port, "--timeout", "300"}).exitCode, 1);
}

}  // namespace

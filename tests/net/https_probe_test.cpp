/*
 * Starts TLS servers on loopback, probes them over HTTPS and checks the status, latency, details,
 * failure reason and certificate end that come back. The suite setup builds one root, one
 * intermediate and a set of leaves, and writes them as PEM files into a temporary folder held in
 * static members. A test then picks a chain file and a key file, starts a server with them, and
 * probes its port through a sensor that was given the root file. Later tests cover what lies
 * outside a good handshake: an unknown root, a missing root file, a closed port, a server without
 * TLS, and servers that would keep a probe waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>

#include "loopback_servers.h"
#include "probing/sensor.h"
#include "support/command_run.h"
#include "support/program_runner.h"
#include "test_certificates.h"
#include "tls_test_server.h"

namespace {

using namespace probetest;

const std::string kOkAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";

// One CA hierarchy for the whole suite: root, intermediate, and the leaves of each case.
class HttpsProbeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder has to exist first, because file() builds its paths on it and the writes
        // below go through file().
        folder = std::make_unique<testsupport::TempDir>();
        root = std::make_unique<Credential>(makeRootCa("Skerrywatch Test Root"));
        intermediate = std::make_unique<Credential>(makeIntermediateCa("Skerrywatch Test Intermediate", *root));
        // Only the root is given to the sensor, so a leaf verifies only when the server sends the
        // intermediate along with it.
        writeCertificates(file("root.pem"), {root.get()});

        const Credential good = makeLeaf({}, intermediate.get());
        writeCertificates(file("good-chain.pem"), {&good, intermediate.get()});
        // The same leaf and key without the intermediate. A client that knows just the root cannot
        // link the two, which is the missing_intermediate case below.
        writeCertificates(file("good-leaf-only.pem"), {&good});
        writeKey(file("good-key.pem"), good);

        // With no issuer the leaf signs itself, so it chains to nothing the sensor was given.
        const Credential selfSigned = makeLeaf({}, nullptr);
        writeCertificates(file("self-signed.pem"), {&selfSigned});
        writeKey(file("self-signed-key.pem"), selfSigned);

        LeafOptions past;
        // Both offsets count from now and both are negative: valid from 172800 seconds ago until
        // 86400 seconds ago, so the whole period lies in the past.
        past.validFromSeconds = -2 * 86400;
        past.validUntilSeconds = -86400;
        const Credential expired = makeLeaf(past, intermediate.get());
        writeCertificates(file("expired-chain.pem"), {&expired, intermediate.get()});
        writeKey(file("expired-key.pem"), expired);

        // Ends told in days, and ends that tell nothing: "no end" and before 1970.
        for (const auto& [name, until, text] :
             {std::tuple{"3-days", 3L * 86400, ""}, std::tuple{"40-days", 40L * 86400, ""},
              std::tuple{"no-end", 0L, "99991231235959Z"}, std::tuple{"before-1970", 0L, "19500101000000Z"}}) {
            // Rows told in days carry an offset, such as 3 * 86400 = 259200 seconds. The other two
            // carry a fixed ASN.1 time as text instead.
            LeafOptions options;
            options.validUntilSeconds = until;
            options.validUntilText = text;
            const Credential leaf = makeLeaf(options, intermediate.get());
            writeCertificates(file(std::string(name) + "-chain.pem"), {&leaf, intermediate.get()});
            writeKey(file(std::string(name) + "-key.pem"), leaf);
            // The same end on a certificate that fails verification, so that reading the end can
            // be tested apart from trusting the certificate.
            LeafOptions untrusted = options;
            const Credential selfSignedLeaf = makeLeaf(untrusted, nullptr);
            writeCertificates(file(std::string(name) + "-self-signed.pem"), {&selfSignedLeaf});
            writeKey(file(std::string(name) + "-self-signed-key.pem"), selfSignedLeaf);
        }

        LeafOptions elsewhere;
        elsewhere.dnsNames = {"other.example"};
        elsewhere.ipAddresses = {"192.0.2.1"};
        const Credential wrongName = makeLeaf(elsewhere, intermediate.get());
        writeCertificates(file("wrong-name-chain.pem"), {&wrongName, intermediate.get()});
        writeKey(file("wrong-name-key.pem"), wrongName);
    }

    static void TearDownTestSuite()
    {
        // Static members would otherwise live until the program exits. They go in the reverse of
        // the order in which they were made.
        intermediate.reset();
        root.reset();
        folder.reset();
    }

    // Usable only between the suite's setup and teardown, since it dereferences folder. It builds
    // a path and does not check that the file exists.
    static std::filesystem::path file(const std::string& name) { return folder->path() / name; }

    std::unique_ptr<Sensor> trustingSensor() const { return createSensor(file("root.pem").string()); }

    static inline std::unique_ptr<testsupport::TempDir> folder;
    static inline std::unique_ptr<Credential> root;
    static inline std::unique_ptr<Credential> intermediate;
};

TEST_F(HttpsProbeTest, TrustedChainIsAvailableByNameAndByAddress)
{
    TlsTestServer server(file("good-chain.pem"), file("good-key.pem"), kOkAnswer);
    const std::unique_ptr<Sensor> sensor = trustingSensor();
    // A name is matched against the certificate's DNS names and an address against its IP
    // addresses, so both kinds of entry are exercised with one certificate.
    for (const char* host : {"localhost", "127.0.0.1"}) {
        const ProbeResult result = sensor->probeHttps(host, server.port(), 200, 1000);
        EXPECT_EQ(result.status, ProbeStatus::Available) << host;
        EXPECT_GE(result.latencyMs, 0) << host;
        EXPECT_EQ(result.details, "HTTP:200") << host;
    }
}

TEST_F(HttpsProbeTest, SendsTheServerNameAndTheSameRequestAsHttp)
{
    TlsTestServer server(file("good-chain.pem"), file("good-key.pem"), kOkAnswer);
    // An assertion rather than an expectation: what the server recorded means something only after
    // a completed probe.
    ASSERT_EQ(trustingSensor()->probeHttps("localhost", server.port(), 200, 1000).status, ProbeStatus::Available);
    // The name the client sent in the TLS server name extension during the handshake.
    EXPECT_EQ(server.lastServerName(), "localhost");
    EXPECT_EQ(server.lastRequest(), "GET / HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
}

TEST_F(HttpsProbeTest, StatusCodesAreClassifiedAsOverHttp)
{
    TlsTestServer notFound(file("good-chain.pem"), file("good-key.pem"), "HTTP/1.1 404 Not Found\r\n\r\n");
    const ProbeResult result = trustingSensor()->probeHttps("localhost", notFound.port(), 200, 1000);
    // A completed exchange with a code other than the expected 200 counts as Refused, not Error,
    // and keeps its latency and its details.
    EXPECT_EQ(result.status, ProbeStatus::Refused);
    EXPECT_GE(result.latencyMs, 0);
    EXPECT_EQ(result.details, "HTTP:404");
}

TEST_F(HttpsProbeTest, OneSensorVerifiesOnManyThreadsAtOnce)
{
    TlsTestServer server(file("good-chain.pem"), file("good-key.pem"), kOkAnswer);
    // All workers share this one sensor, so the test covers concurrent use of whatever TLS state
    // it holds.
    const std::unique_ptr<Sensor> sensor = trustingSensor();
    std::atomic<int> available{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([&] {
            for (int n = 0; n < 5; ++n)
                if (sensor->probeHttps("localhost", server.port(), 200, 2000).status == ProbeStatus::Available)
                    ++available;
        });
    }
    for (std::thread& worker : workers) worker.join();
    // 8 threads times 5 probes. A single probe that does not come back Available leaves the count
    // below 40.
    EXPECT_EQ(available.load(), 40);
}

struct BadCertificateCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits and underscores only.
    const char* name;
    const char* chain;
    const char* key;
    const char* reasonByName;     // OpenSSL's verification error for localhost
    const char* reasonByAddress;  // and for 127.0.0.1
};

// GoogleTest runs the inherited suite setup and teardown for this suite as well, so the
// certificates are built anew for it and the static members must be free to be set again.
class HttpsBadCertificateTest : public HttpsProbeTest, public ::testing::WithParamInterface<BadCertificateCase> {};

TEST_P(HttpsBadCertificateTest, IsAnError)
{
    TlsTestServer server(file(GetParam().chain), file(GetParam().key), kOkAnswer);
    const std::unique_ptr<Sensor> sensor = trustingSensor();
    for (const char* host : {"localhost", "127.0.0.1"}) {
        const ProbeResult result = sensor->probeHttps(host, server.port(), 200, 1000);
        EXPECT_EQ(result.status, ProbeStatus::Error) << host;
        // Failed verification leaves no measurement and no HTTP details. Only the reason tells the
        // four cases apart.
        EXPECT_EQ(result.latencyMs, -1) << host;
        EXPECT_EQ(result.details, "") << host;
        // The std::string forces a comparison of text. Two const char pointers would be compared
        // by address.
        EXPECT_EQ(result.reason, host == std::string("localhost") ? GetParam().reasonByName : GetParam().reasonByAddress);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, HttpsBadCertificateTest,
    ::testing::Values(BadCertificateCase{"self_signed", "self-signed.pem", "self-signed-key.pem",
                                         "self-signed certificate", "self-signed certificate"},
                      BadCertificateCase{"expired", "expired-chain.pem", "expired-key.pem",
                                         "certificate has expired", "certificate has expired"},
                      BadCertificateCase{"wrong_name", "wrong-name-chain.pem", "wrong-name-key.pem",
                                         "hostname mismatch", "IP address mismatch"},
                      BadCertificateCase{"missing_intermediate", "good-leaf-only.pem", "good-key.pem",
                                         "unable to get local issuer certificate",
                                         "unable to get local issuer certificate"}),
    [](const ::testing::TestParamInfo<BadCertificateCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(HttpsProbeTest, CertificateEndIsReadWhetherOrNotTheCertificateVerified)
{
    // Trust and the end vary independently here: a 3-day end appears once with a trusted chain and
    // once self-signed, and must give 3 days both times.
    const struct {
        const char* chain;
        const char* key;
        ProbeStatus status;
        std::optional<std::int64_t> days;  // nothing: an end that tells nothing
    } cases[] = {
        {"3-days-chain.pem", "3-days-key.pem", ProbeStatus::Available, 3},
        {"40-days-chain.pem", "40-days-key.pem", ProbeStatus::Available, 40},
        {"expired-chain.pem", "expired-key.pem", ProbeStatus::Error, -1},
        {"3-days-self-signed.pem", "3-days-self-signed-key.pem", ProbeStatus::Error, 3},
        {"no-end-chain.pem", "no-end-key.pem", ProbeStatus::Available, std::nullopt},
        {"before-1970-chain.pem", "before-1970-key.pem", ProbeStatus::Error, std::nullopt},
    };
    const std::unique_ptr<Sensor> sensor = trustingSensor();
    for (const auto& entry : cases) {
        TlsTestServer server(file(entry.chain), file(entry.key), kOkAnswer);
        const ProbeResult result = sensor->probeHttps("localhost", server.port(), 200, 1000);
        EXPECT_EQ(result.status, entry.status) << entry.chain << ": " << result.reason;
        // The end must be present even for an Error. The assertion also guards the dereference in
        // the next statement.
        ASSERT_TRUE(result.certificateExpiresAt) << entry.chain;
        // Both sides are optionals, so a row without days passes only if the function returns
        // nothing. An end that was received but tells nothing still has certificateExpiresAt set.
        EXPECT_EQ(certificateDaysLeft(*result.certificateExpiresAt, std::time(nullptr)), entry.days) << entry.chain;
    }
}

TEST_F(HttpsProbeTest, NoCertificateReceivedMeansNoEnd)
{
    // This server answers in plain text, so the handshake breaks off before a certificate arrives.
    // With the closed port below there is not even a connection.
    ScriptedTcpServer plain("127.0.0.1", answerWith(kOkAnswer));
    EXPECT_EQ(trustingSensor()->probeHttps("localhost", plain.port(), 200, 1000).certificateExpiresAt, std::nullopt);
    ClosedTcpPort closed;
    EXPECT_EQ(trustingSensor()->probeHttps("localhost", closed.port(), 200, 1000).certificateExpiresAt, std::nullopt);
}

TEST_F(HttpsProbeTest, ProbeToolPrintsTheCertificatesDaysEvenWhenItIsNotTrusted)
{
    const struct {
        const char* chain;
        const char* key;
        const char* field;
    } cases[] = {
        {"3-days-self-signed.pem", "3-days-self-signed-key.pem", " cert_days=3\n"},
        {"40-days-self-signed.pem", "40-days-self-signed-key.pem", " cert_days=40\n"},
        {"no-end-self-signed.pem", "no-end-self-signed-key.pem", " cert_days=unknown\n"},
    };
    for (const auto& entry : cases) {
        TlsTestServer server(file(entry.chain), file(entry.key), kOkAnswer);
        // The tool runs as a process of its own and is not given the root file. The leaves used
        // here are self-signed, so Error is expected for all three.
        const testsupport::CommandRun run =
            testsupport::runCommand(SW_PROBE_TOOL, {"https", "localhost", std::to_string(server.port())});
        EXPECT_EQ(run.exitCode, 3) << entry.chain;
        // The whole output is compared. Details are empty on an error, so the line for the first
        // row ends in "details= cert_days=3" and a newline.
        EXPECT_EQ(run.out, "HTTPS localhost:" + std::to_string(server.port()) +
                               " status=Error latency_ms=-1 details=" + entry.field)
            << entry.chain;
    }
    ClosedTcpPort closed;
    const testsupport::CommandRun refused =
        testsupport::runCommand(SW_PROBE_TOOL, {"https", "127.0.0.1", std::to_string(closed.port())});
    // Without a connection there is no certificate, and the field must be left out altogether
    // rather than printed as unknown.
    EXPECT_EQ(refused.out.find("cert_days"), std::string::npos) << refused.out;
}

TEST_F(HttpsProbeTest, CaNotInTheTrustStoreIsAnError)
{
    TlsTestServer server(file("good-chain.pem"), file("good-key.pem"), kOkAnswer);
    // The chain is the one that passes elsewhere. The only difference is a sensor created without
    // the root file.
    EXPECT_EQ(createSensor()->probeHttps("localhost", server.port(), 200, 1000).status, ProbeStatus::Error);
}

TEST_F(HttpsProbeTest, UnreadableExtraCaFileLeavesOnlyHttpsFailing)
{
    TlsTestServer server(file("good-chain.pem"), file("good-key.pem"), kOkAnswer);
    // No setup step writes missing.pem. Creating the sensor must still succeed, and the failure
    // must show only when an HTTPS probe needs the file.
    const std::unique_ptr<Sensor> sensor = createSensor((folder->path() / "missing.pem").string());
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->probeHttps("localhost", server.port(), 200, 1000).status, ProbeStatus::Error);
    TcpListener listener;
    EXPECT_EQ(sensor->probeTcp("127.0.0.1", listener.port(), 1000).status, ProbeStatus::Available);
}

TEST_F(HttpsProbeTest, ClosedPortIsRefused)
{
    ClosedTcpPort closed;
    // A refusal at the TCP level comes before any TLS, and stays Refused instead of turning into
    // an Error.
    EXPECT_EQ(trustingSensor()->probeHttps("localhost", closed.port(), 200, 1000).status, ProbeStatus::Refused);
}

TEST_F(HttpsProbeTest, PlainHttpServerIsAnError)
{
    ScriptedTcpServer plain("127.0.0.1", answerWith(kOkAnswer));
    EXPECT_EQ(trustingSensor()->probeHttps("localhost", plain.port(), 200, 1000).status, ProbeStatus::Error);
}

TEST_F(HttpsProbeTest, ServerSilentInTheHandshakeIsAnErrorWithinTheBound)
{
    constexpr std::int32_t kTimeoutMs = 400;
    // The script holds the connection open until the server is stopped, so the probe gets no close
    // to end on and has to give up by its own clock. The limit below comes to 2 * 400 + 1500 =
    // 2300 ms.
    ScriptedTcpServer silent("127.0.0.1", streamWithoutEnd("", "", 20));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(trustingSensor()->probeHttps("localhost", silent.port(), 200, kTimeoutMs).status, ProbeStatus::Error);
    // Generous slack: this guards against a probe that hangs, not against a slow one.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2 * kTimeoutMs + 1500));
}

TEST_F(HttpsProbeTest, RecordsWithoutDataThatNeverStopAreCutOffWithinTheBound)
{
    constexpr std::int32_t kTimeoutMs = 400;
    // Key update records are valid TLS traffic that carries no application data. A time-out
    // restarted on every record would never expire, so the bound has to cover the exchange as a
    // whole.
    TlsTestServer server(file("good-chain.pem"), file("good-key.pem"), kOkAnswer, "127.0.0.1",
                         TlsTestServer::AfterRequest::KeyUpdatesWithoutEnd);
    const auto started = std::chrono::steady_clock::now();
    const ProbeResult result = trustingSensor()->probeHttps("localhost", server.port(), 200, kTimeoutMs);
    EXPECT_EQ(result.status, ProbeStatus::Error);
    EXPECT_EQ(result.details, "");
    // Generous slack: this guards against a probe that hangs, not against a slow one.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2 * kTimeoutMs + 1500));
}

}  // namespace

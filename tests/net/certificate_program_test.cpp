#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/program_database.h"
#include "support/program_runner.h"
#include "test_certificates.h"
#include "tls_test_server.h"

// The real program watching web servers on loopback whose certificates it trusts: one
// that ends within the warning days and one far from its end.
namespace {

using namespace probetest;

const std::string kOkAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
constexpr long kDay = 86400;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class CertificateProgram : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        const Credential root = makeRootCa("Skerrywatch Test Root");
        writeCertificates(home.home() / "root.pem", {&root});
        for (const auto& [name, days] : {std::pair{"soon", 5L}, std::pair{"later", 40L}}) {
            LeafOptions options;
            // A part of a day counts as a day: these end in 5 and 40 days.
            options.validUntilSeconds = days * kDay - 3600;
            const Credential leaf = makeLeaf(options, &root);
            const auto chain = home.home() / (std::string(name) + ".pem");
            const auto key = home.home() / (std::string(name) + "-key.pem");
            writeCertificates(chain, {&leaf});
            writeKey(key, leaf);
            servers.push_back(std::make_unique<TlsTestServer>(chain, key, kOkAnswer));
        }
        // The program's TLS takes the system's trusted certificates from here.
        ::setenv("SSL_CERT_FILE", (home.home() / "root.pem").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("SSL_CERT_FILE"); }

    testsupport::TestHome home;
    std::vector<std::unique_ptr<TlsTestServer>> servers;
};

// One Warn line for the certificate within the warning days, however often it is
// probed that day, and none for the other; with and without the window.
TEST_P(CertificateProgram, WarnsOnceADayOfACertificateWithinTheWarningDays) {
    const bool headless = GetParam();
    Target target;
    target.hostname = "127.0.0.1";
    // Probed every second, so that the day sees several results of each.
    target.scanPeriod = 1;
    target.services = {Service("soon", Protocol::HTTPS, servers[0]->port()),
                       Service("later", Protocol::HTTPS, servers[1]->port())};
    ASSERT_TRUE(testsupport::prepareProgramDatabase(home, target));

    testsupport::ProgramRunner program(home);
    if (headless) program.setArguments({"--headless"});
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("Scan probe: 127.0.0.1 / soon => status=0"))
        << testsupport::readFile(program.outputFile()) << testsupport::readFile(home.logFile());
    EXPECT_TRUE(program.waitForLog("[WARN] certificate: 127.0.0.1 / soon expires in 5 days"));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return occurrences(testsupport::readFile(home.logFile()), "Scan probe: 127.0.0.1 / soon =>") >= 4; },
        testsupport::kProgramStepBound))
        << "the certificate was probed again";
    ASSERT_EQ(program.terminate(), 0);

    const std::string log = testsupport::readFile(home.logFile());
    EXPECT_EQ(occurrences(log, "certificate: 127.0.0.1 / soon expires in"), 1u) << log;
    EXPECT_EQ(occurrences(log, "certificate: 127.0.0.1 / later"), 0u) << log;
    EXPECT_EQ(occurrences(log, "Scan probe: 127.0.0.1 / later => status=0"), occurrences(log, "Scan probe: 127.0.0.1 / later =>"))
        << "both certificates are trusted";
}

INSTANTIATE_TEST_SUITE_P(WindowAndHeadless, CertificateProgram, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& trial) { return trial.param ? "Headless" : "Window"; });

}  // namespace

#include <gtest/gtest.h>

#include <signal.h>

#include <memory>
#include <string>

#include "metrics/http_client.h"
#include "model/target.h"
#include "net/loopback_servers.h"
#include "net/network_namespaces.h"
#include "storage/database_manager.h"
#include "support/program_runner.h"
#include "support/row_count.h"

namespace {

using namespace std::chrono_literals;
using probetest::NamespacePair;
using testsupport::ProgramRunner;
using testsupport::readFile;
using testsupport::TestHome;

constexpr int kMetricsPort = 19180;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A listener on the namespace's loopback, probed every second.
void prepare(const TestHome& home, std::uint16_t port) {
    std::filesystem::create_directories(home.dataDir());
    std::ofstream(home.settingsFile()) << "[General]\nScanPeriod=600\nMetricsPort=" << kMetricsPort << "\n";
    DatabaseManager database;
    ASSERT_TRUE(database.open(home.databaseFile().string()));
    ASSERT_TRUE(database.migrate());
    Target target;
    target.hostname = "127.0.0.1";
    target.services = {Service("listener", Protocol::TCP, port)};
    target.scanPeriod = 1;
    ASSERT_TRUE(database.saveTarget(target));
}

std::vector<std::string> headlessLauncher(const NamespacePair& pair) {
    std::vector<std::string> launcher = NamespacePair::execIn(pair.clientName());
    launcher.insert(launcher.end(), {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
    return launcher;
}

class HeadlessProgram : public ::testing::TestWithParam<int> {};

// Each stop signal in turn: the copy records, serves, refuses a second one, and ends
// in order.
TEST_P(HeadlessProgram, RecordsServesRefusesASecondCopyAndStopsCleanly) {
    if (const auto reason = NamespacePair::unavailableReason()) GTEST_SKIP() << *reason;
    NamespacePair pair;
    std::unique_ptr<probetest::TcpListener> listener;
    pair.inClient([&] { listener = std::make_unique<probetest::TcpListener>("127.0.0.1"); });
    TestHome home;
    prepare(home, listener->port());

    ProgramRunner program(home);
    program.setLauncher(headlessLauncher(pair));
    program.setArguments({"--headless", "--verbose"});
    ASSERT_TRUE(program.start("first.txt"));
    ASSERT_TRUE(program.waitForLog("[INFO] Skerrywatch started without a window")) << readFile(program.outputFile());

    const auto stored = [&] { return testsupport::rowCount(home.databaseFile(), "scan_results", "status = 0"); };
    EXPECT_TRUE(testsupport::waitUntil([&] { return stored() >= 2; }, testsupport::kProgramStepBound))
        << readFile(home.logFile());

    const std::string up = "skerrywatch_service_up{host=\"127.0.0.1\",service=\"listener\",protocol=\"TCP\",port=\"" +
                           std::to_string(listener->port()) + "\",group=\"\"} 1";
    metricstest::HttpReply reply;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            pair.inClient([&] { reply = metricstest::scrape("127.0.0.1", kMetricsPort); });
            return reply.body.find(up) != std::string::npos;
        },
        testsupport::kProgramStepBound))
        << reply.status << "\n" << reply.body;

    ProgramRunner second(home);
    second.setLauncher(headlessLauncher(pair));
    second.setArguments({"--headless"});
    ASSERT_TRUE(second.start("second.txt"));
    const auto refused = second.waitForExit();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, 1);
    EXPECT_NE(readFile(second.outputFile()).find("Skerrywatch is already running."), std::string::npos);

    const auto status = program.terminate(testsupport::kProgramStepBound, GetParam());
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    const std::string log = readFile(home.logFile());
    EXPECT_EQ(occurrences(log, "[INFO] Database closed"), 1u) << log;
    EXPECT_LT(log.rfind("Scan scheduler stopped"), log.rfind("Database closed"));
    // With --verbose the log reached standard error too.
    EXPECT_NE(readFile(program.outputFile()).find("Database closed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(StopSignals, HeadlessProgram, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(param.param == SIGTERM ? "Term" : param.param == SIGINT ? "Int" : "Hup");
                         });

TEST(HeadlessDataFolder, ACopyInAnotherNamespaceRefusesTheSameDataFolder) {
    if (const auto reason = NamespacePair::unavailableReason()) GTEST_SKIP() << *reason;
    NamespacePair pair;
    std::unique_ptr<probetest::TcpListener> listener;
    pair.inClient([&] { listener = std::make_unique<probetest::TcpListener>("127.0.0.1"); });
    TestHome home;
    prepare(home, listener->port());
    ProgramRunner headless(home);
    headless.setLauncher(headlessLauncher(pair));
    headless.setArguments({"--headless"});
    ASSERT_TRUE(headless.start("headless.txt"));
    ASSERT_TRUE(headless.waitForLog("[INFO] Skerrywatch started without a window"));

    // The same data folder from the test's own namespace, where the lock's socket
    // name is free: the file lock in the data folder holds it.
    ProgramRunner other(home);
    other.setLauncher({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
    other.setArguments({"--headless"});
    ASSERT_TRUE(other.start("other.txt"));
    const auto refused = other.waitForExit();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, 1);
    EXPECT_NE(readFile(other.outputFile()).find("Skerrywatch is already running."), std::string::npos);
    EXPECT_EQ(headless.terminate(), std::optional<int>(0));
}

}  // namespace

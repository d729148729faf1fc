/*
 * Launches the program with --headless and judges it from outside: by its log, its stored rows,
 * its metrics endpoint, its exit status and its entries under /proc. Each test first lets
 * prepare() write the settings and a migrated database with one target, and only then starts the
 * program on that home. The probed listener and the scrapes must run in the client namespace,
 * because each network namespace has a loopback of its own. Where namespaces are unavailable the
 * tests are skipped.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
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
    // The search resumes one character after each hit, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A listener on the namespace's loopback, probed every second.
void prepare(const TestHome& home, std::uint16_t port) {
    std::filesystem::create_directories(home.dataDir());
    // The temporary stream is closed at the end of this statement, so the settings are complete on
    // disk before a program reads them.
    std::ofstream(home.settingsFile()) << "[General]\nScanPeriod=600\nMetricsPort=" << kMetricsPort << "\n";
    DatabaseManager database;
    ASSERT_TRUE(database.open(home.databaseFile().string()));
    ASSERT_TRUE(database.migrate());
    Target target;
    target.hostname = "127.0.0.1";
    target.services = {Service("listener", Protocol::TCP, port)};
    // The target's own period, against the 600 in the settings. The tests wait for repeated scans
    // within seconds and could not do so at the longer period.
    target.scanPeriod = 1;
    ASSERT_TRUE(database.saveTarget(target));
}

std::vector<std::string> headlessLauncher(const NamespacePair& pair) {
    // The command that enters the namespace comes first, then env, which removes both display
    // variables. The program's own command line follows, so it finds neither an X11 nor a Wayland
    // display.
    std::vector<std::string> launcher = NamespacePair::execIn(pair.clientName());
    launcher.insert(launcher.end(), {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
    return launcher;
}

// The parameter is the number of the signal that stops the program.
class HeadlessProgram : public ::testing::TestWithParam<int> {};

// Each stop signal in turn: the copy records, serves, refuses a second one, and ends
// in order.
TEST_P(HeadlessProgram, RecordsServesRefusesASecondCopyAndStopsCleanly) {
    if (const auto reason = NamespacePair::unavailableReason()) GTEST_SKIP() << *reason;
    NamespacePair pair;
    std::unique_ptr<probetest::TcpListener> listener;
    // A socket stays in the namespace it was created in, so the listener keeps serving there after
    // inClient() has returned.
    pair.inClient([&] { listener = std::make_unique<probetest::TcpListener>("127.0.0.1"); });
    TestHome home;
    prepare(home, listener->port());

    ProgramRunner program(home);
    program.setLauncher(headlessLauncher(pair));
    program.setArguments({"--headless", "--verbose"});
    ASSERT_TRUE(program.start("first.txt"));
    ASSERT_TRUE(program.waitForLog("[INFO] Skerrywatch started without a window")) << readFile(program.outputFile());

    // The one target has one service, so waiting for two rows shows that scanning repeats and does
    // not end with the first pass.
    const auto stored = [&] { return testsupport::rowCount(home.databaseFile(), "scan_results", "status = 0"); };
    EXPECT_TRUE(testsupport::waitUntil([&] { return stored() >= 2; }, testsupport::kProgramStepBound))
        << readFile(home.logFile());

    const std::string up = "skerrywatch_service_up{host=\"127.0.0.1\",service=\"listener\",protocol=\"TCP\",port=\"" +
                           std::to_string(listener->port()) + "\",group=\"\"} 1";
    // Declared outside the wait so that the failure message can show the last scrape.
    metricstest::HttpReply reply;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            pair.inClient([&] { reply = metricstest::scrape("127.0.0.1", kMetricsPort); });
            return reply.body.find(up) != std::string::npos;
        },
        testsupport::kProgramStepBound))
        << reply.status << "\n" << reply.body;

    // The same home and the same namespace while the first copy still runs: the second has to give
    // up by itself with status 1.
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
    // The default action of each of the three signals is to kill the process, so status 0 shows
    // that the program handled the signal and ended by itself.
    EXPECT_EQ(*status, 0);
    const std::string log = readFile(home.logFile());
    EXPECT_EQ(occurrences(log, "[INFO] Database closed"), 1u) << log;
    // The scheduler has to stop before the database closes. If its line is missing, rfind gives
    // npos, the largest value, and the comparison fails as well.
    EXPECT_LT(log.rfind("Scan scheduler stopped"), log.rfind("Database closed"));
    // With --verbose the log reached standard error too.
    EXPECT_NE(readFile(program.outputFile()).find("Database closed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(StopSignals, HeadlessProgram, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& param) {
                             // SIGHUP is whatever remains after the first two comparisons. A
                             // further signal needs a name of its own here, because GoogleTest
                             // demands unique names within a suite.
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
    // Status 0 also shows that the running copy survived the refused start.
    EXPECT_EQ(headless.terminate(), std::optional<int>(0));
}

std::size_t threadsOf(pid_t pid) {
    std::size_t count = 0;
    // Each entry under task is one thread. The iterator throws if the process is gone, so a dead
    // program fails the test and is not taken for one without threads.
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        ++count;
    return count;
}

long residentKilobytesOf(pid_t pid) {
    // The number follows the six characters of "VmRSS:". atol skips the blanks and stops at the
    // unit, so "VmRSS:   51234 kB" gives 51234. A process that has gone leaves no line to read and
    // gives -1.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// The listener's available results as the endpoint counts them; -1 without an answer.
long availableProbes(const NamespacePair& pair, std::uint16_t port) {
    // The closing space belongs to the search text, so the number starts right after the match: a
    // line ending in "} 17" gives 17.
    const std::string series = "skerrywatch_probes_total{host=\"127.0.0.1\",service=\"listener\",protocol=\"TCP\",port=\"" +
                               std::to_string(port) + "\",group=\"\",result=\"available\"} ";
    metricstest::HttpReply reply;
    pair.inClient([&] { reply = metricstest::scrape("127.0.0.1", kMetricsPort); });
    const auto at = reply.body.find(series);
    return at == std::string::npos ? -1 : std::atol(reply.body.c_str() + at + series.size());
}

// Ten thousand silent connections, a megabyte-long request line and clients that
// send a byte a second: the program's threads and memory stay bounded, its scans
// keep their one-second period and scrapes keep answering.
TEST(HeadlessHostileClients, LeaveTheProgramBoundedAndScanning) {
    if (const auto reason = NamespacePair::unavailableReason()) GTEST_SKIP() << *reason;
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_max != RLIM_INFINITY && files.rlim_max < 10'500) GTEST_SKIP() << "needs 10,500 open files";
    // An unprivileged process may raise its soft limit up to the hard one: a hard limit of 12,000
    // gives 12,000, a larger one gives at most 20,000. Child processes inherit the limit, so this
    // comes before the program starts.
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 20'000);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);

    NamespacePair pair;
    std::unique_ptr<probetest::TcpListener> listener;
    pair.inClient([&] { listener = std::make_unique<probetest::TcpListener>("127.0.0.1", 4096); });
    TestHome home;
    prepare(home, listener->port());
    ProgramRunner program(home);
    program.setLauncher(headlessLauncher(pair));
    program.setArguments({"--headless"});
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("[INFO] Skerrywatch started without a window"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return availableProbes(pair, listener->port()) >= 2; },
                                       testsupport::kProgramStepBound));
    // Settled: the pool has grown for the first pass and the endpoint has answered.
    std::this_thread::sleep_for(2s);
    // The baseline for the checks below. Taken earlier, it would count normal start-up growth
    // against the clients.
    const std::size_t threads = threadsOf(program.pid());
    const long resident = residentKilobytesOf(program.pid());

    std::vector<int> held;
    pair.inClient([&] {
        for (int i = 0; i < 10'000; ++i) {
            // A non-blocking connect returns without waiting for the handshake, so the loop does
            // not stall on a full queue. Close-on-exec keeps these sockets out of the programs the
            // test starts.
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(kMetricsPort);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            held.push_back(fd);
        }
        const int huge = metricstest::connectTo("127.0.0.1", kMetricsPort);
        // The path alone is 1 << 20 = 1,048,576 bytes. MSG_DONTWAIT sends only what the socket
        // buffer takes at once, and MSG_NOSIGNAL keeps a connection closed by the program from
        // killing the test with SIGPIPE.
        const std::string line = "GET /" + std::string(1 << 20, 'a') + " HTTP/1.1\r\n\r\n";
        ::send(huge, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        held.push_back(huge);
        // These have to be the last ones added: the sending loop finds the slow clients as the
        // final 20 entries of held, here 10,001 to 10,020 of 10,021.
        for (int i = 0; i < 20; ++i) held.push_back(metricstest::connectTo("127.0.0.1", kMetricsPort));
    });

    const long before = availableProbes(pair, listener->port());
    const auto start = std::chrono::steady_clock::now();
    std::size_t answered = 0;
    for (int second = 0; second < 10; ++second) {
        for (std::size_t i = held.size() - 20; i < held.size(); ++i)
            ::send(held[i], "G", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (availableProbes(pair, listener->port()) >= 0) ++answered;
        // Checked in each round while the connections are held, so a thread per client would show
        // at once.
        EXPECT_LE(threadsOf(program.pid()), threads);
        std::this_thread::sleep_for(1s);
    }
    const long after = availableProbes(pair, listener->port());
    // Measured, not assumed to be ten seconds, since scrapes add to the sleeps. A loop of 12.6
    // seconds asks for at least 6 new probes.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(answered, 8u) << "scrapes answered under hostile clients";
    // One probe a second, with room for a busy machine.
    EXPECT_GE(after - before, static_cast<long>(seconds / 2)) << before << " -> " << after << " in " << seconds << " s";
    // Both values are in kilobytes, so the growth allowed is 64 MiB. It is read before the sockets
    // are closed, while the program still bears the load.
    EXPECT_LT(residentKilobytesOf(program.pid()) - resident, 64 * 1024) << "kB grown";
    for (const int fd : held) ::close(fd);
    EXPECT_EQ(program.terminate(), std::optional<int>(0));
}

}  // namespace

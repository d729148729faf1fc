/*
 * Runs the built program as a child process against ports on the loopback interface and judges it
 * by its log, its exit status and the rows in its database. The tests settle the ports first,
 * write a database that names them and only then start the program. Log and tables are read for
 * the final checks after terminate() has returned, when nothing more is added. The two quit tests
 * share one routine and differ in how they learn that the probe is waiting: by a datagram that
 * arrived, or by the kernel's table of TCP connections.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "scheduling/scan_scheduler.h"
#include "storage/database_manager.h"
#include "support/program_database.h"
#include "support/namespace_trial.h"
#include "support/program_runner.h"
#include "support/row_count.h"
#include "support/shell_quote.h"

namespace {


// A socket on 127.0.0.1 with a port the kernel chose; closed with the object.
class LoopbackSocket {
public:
    // Binds with port 0, so the kernel picks a free one, and reads the choice back with
    // getsockname. If a step up to there fails, port_ stays 0, which the tests assert against
    // before they use it.
    explicit LoopbackSocket(int type) : fd_(::socket(AF_INET, type, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // Listening is enough for a connect to succeed: the kernel completes the handshake and
        // queues the connection without an accept.
        if (type == SOCK_STREAM) ::listen(fd_, 16);
    }
    ~LoopbackSocket() { close(); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    // May be called twice, as the -1 turns the destructor's call into a no-op. port() keeps its
    // value, so a test can still name the port after nothing listens there.
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    std::uint16_t port() const { return port_; }
    // Whether a datagram has come, taking it.
    bool received() {
        char byte = 0;
        // MSG_DONTWAIT makes the call return -1 at once when nothing is queued, which suits
        // polling. A result of 0 is an empty datagram and counts as received.
        return ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_TRUNC) >= 0;
    }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

int rowCount(const std::filesystem::path& database, const std::string& table) {
    return testsupport::rowCount(database, table, "hostname = '127.0.0.1'");
}

// A database whose only target is 127.0.0.1 with `services`, probed once in a
// test's lifetime.
bool prepareLoopbackTarget(const testsupport::TestHome& home, std::vector<Service> services) {
    Target target;
    target.hostname = "127.0.0.1";
    target.description = "loopback listeners of the test";
    target.services = std::move(services);
    return testsupport::prepareProgramDatabase(home, target);
}

// A TCP listener on ::1 only, with a port the kernel chose.
class Ipv6LoopbackListener {
public:
    Ipv6LoopbackListener() : fd_(::socket(AF_INET6, SOCK_STREAM, 0)) {
        // Set before the bind, this keeps IPv4 connections out, so a successful probe must have
        // come over IPv6.
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        socklen_t length = sizeof address;
        // The listen belongs to the chain here, so a port other than 0 means that the socket
        // really accepts connections.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::listen(fd_, 16) != 0)
            return;
        port_ = ntohs(address.sin6_port);
    }
    ~Ipv6LoopbackListener() {
        if (fd_ >= 0) ::close(fd_);
    }
    Ipv6LoopbackListener(const Ipv6LoopbackListener&) = delete;
    Ipv6LoopbackListener& operator=(const Ipv6LoopbackListener&) = delete;
    std::uint16_t port() const { return port_; }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

TEST(ScanProgram, ProbesAnIpv6LoopbackTargetAndRecordsItsResults) {
    testsupport::TestHome home;
    Ipv6LoopbackListener listener;
    ASSERT_NE(listener.port(), 0);
    Target target;
    target.hostname = "::1";
    target.addressFamily = AddressFamily::Ipv6Only;
    target.services = {Service("open-tcp6", Protocol::TCP, listener.port()),
                       Service("ping6", Protocol::ICMP, 0)};
    ASSERT_TRUE(testsupport::prepareProgramDatabase(home, target));

    testsupport::ProgramRunner program(home);
    ASSERT_TRUE(program.start());
    EXPECT_TRUE(program.waitForLog("Scan probe: ::1 / open-tcp6 => status=0 latency="))
        << testsupport::readFile(program.outputFile());
    // The status is left open for the ping, since whether an ICMP echo may be sent depends on the
    // rights and settings of the machine.
    EXPECT_TRUE(program.waitForLog("Scan probe: ::1 / ping6 => status="));
    EXPECT_TRUE(program.waitForLog("Scan scheduler: scan pass complete"));
    ASSERT_EQ(program.terminate(), 0);

    EXPECT_EQ(testsupport::rowCount(home.databaseFile(), "scan_results",
                                    "hostname = '::1' AND svc_name = 'open-tcp6' AND status = 0"),
              1);
    // One row for each of the two services, whatever the ping came to.
    EXPECT_EQ(testsupport::rowCount(home.databaseFile(), "latest_scan_results", "hostname = '::1'"), 2);
}

TEST(ScanProgram, ProbesLoopbackTargetsLogsAndRecordsTheResults) {
    testsupport::TestHome home;
    LoopbackSocket openTcp(SOCK_STREAM);
    // Bound and then closed, this yields a port where nothing listens, so a connect to it is
    // refused. It is opened while openTcp holds its own port, so the two differ.
    LoopbackSocket closedTcp(SOCK_STREAM);
    closedTcp.close();
    // Bound but never answered. With a socket there the kernel sends no "port unreachable" either,
    // so the probe can end only by its time-out.
    LoopbackSocket silentUdp(SOCK_DGRAM);
    ASSERT_NE(openTcp.port(), 0);
    ASSERT_NE(closedTcp.port(), 0);
    ASSERT_NE(silentUdp.port(), 0);

    ASSERT_TRUE(prepareLoopbackTarget(home, {Service("open-tcp", Protocol::TCP, openTcp.port()),
                                             Service("closed-tcp", Protocol::TCP, closedTcp.port()),
                                             Service("silent-udp", Protocol::UDP, silentUdp.port())}));

    ASSERT_TRUE(std::filesystem::exists(SW_BINARY_DIR "/skerrywatch"));
    testsupport::ProgramRunner program(home);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("Scan scheduler started with ")) << testsupport::readFile(program.outputFile());
    EXPECT_TRUE(program.waitForLog("Scan probe: 127.0.0.1 / open-tcp => status=0 latency="));
    // Refused and timed-out probes have no round trip to measure and carry -1 as latency; the open
    // port above has a real latency, so its value is left out of the text.
    EXPECT_TRUE(program.waitForLog("Scan probe: 127.0.0.1 / closed-tcp => status=2 latency=-1 ms"));
    EXPECT_TRUE(program.waitForLog("Scan probe: 127.0.0.1 / silent-udp => status=1 latency=-1 ms"));
    EXPECT_TRUE(program.waitForLog("Scan scheduler: scan pass complete"));
    // The silent port is an outage, announced once by the default alarm mode.
    EXPECT_TRUE(program.waitForLog("[WARN] outage: 127.0.0.1 / silent-udp"));

    const auto status = program.terminate();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);

    const std::string log = testsupport::readFile(home.logFile());
    const auto stopped = log.find("Scan scheduler stopped");
    ASSERT_NE(stopped, std::string::npos);
    // The scheduler still writes finished results while it stops, so the database has to close
    // after it.
    EXPECT_LT(stopped, log.find("Database closed"));
    // The search from the front and the one from the back meet when the sole start line is the one
    // naming three probes.
    EXPECT_EQ(log.find("scan pass starting (3 probes)"), log.rfind("scan pass starting"));

    EXPECT_EQ(rowCount(home.databaseFile(), "scan_results"), 3);
    EXPECT_EQ(rowCount(home.databaseFile(), "latest_scan_results"), 3);
    EXPECT_EQ(rowCount(home.databaseFile(), "scan_daily"), 3);
}

// When the program logged the first line holding `text`, from the line's time stamp.
std::optional<std::chrono::system_clock::time_point> loggedAt(const std::string& log, const std::string& text) {
    const auto found = log.find(text);
    if (found == std::string::npos) return std::nullopt;
    const auto lineStart = log.rfind('\n', found);
    // A stamp such as "[2024-01-02 03:04:05.678]" is 25 characters: two brackets, 19 for date and
    // time, the dot and three digits. A match in the first line has no newline before it, so the
    // text then starts at 0.
    std::istringstream stamp(log.substr(lineStart == std::string::npos ? 0 : lineStart + 1, 25));
    std::tm local{};
    char open = 0, dot = 0;
    int millis = 0;
    stamp >> open >> std::get_time(&local, "%Y-%m-%d %H:%M:%S") >> dot >> millis;
    if (!stamp || open != '[' || dot != '.') return std::nullopt;
    // Lets mktime work out whether daylight saving applies; the 0 from the initialiser would claim
    // standard time and put summer stamps an hour off.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(millis);
}

// Whether the process has a TCP connect to `port` that waits for its answer, from the
// table of its own network namespace.
bool connectWaits(pid_t pid, std::uint16_t port) {
    std::ifstream table("/proc/" + std::to_string(pid) + "/net/tcp");
    char remote[8];
    // The table writes ports as four upper-case hex digits after the address, so 47001 is looked
    // for as ":B799". Colon, digits and terminator take six of the eight bytes.
    std::snprintf(remote, sizeof remote, ":%04X", port);
    std::string line;
    // The first line holds the column headings. If the process is gone the file does not open,
    // both reads fail and the answer is false.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, peer, state;
        fields >> slot >> local >> peer >> state;
        if (peer.ends_with(remote) && state == "02") return true;  // SYN sent
    }
    return false;
}

// Quits the program while its only probe waits out the time-out, and checks that the
// probe ended inside that time-out, by the quit, with nothing of it recorded.
void expectQuittingCutsTheProbeShort(testsupport::ProgramRunner& program, const testsupport::TestHome& home,
                                     const std::string& service, const std::function<bool()>& probeWaits) {
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("Scan scheduler: scan pass starting (1 probes)"))
        << testsupport::readFile(program.outputFile());
    // The start line alone shows that a pass was planned; this shows that the probe has gone out
    // and is now waiting, so the quit really meets a running probe.
    ASSERT_TRUE(testsupport::waitUntil(probeWaits, testsupport::kProgramStepBound)) << "the probe waits for its answer";
    // No probe has ended yet, so what ends this one must be the quit.
    ASSERT_EQ(testsupport::readFile(home.logFile()).find("Scan probe: "), std::string::npos);

    const auto status = program.terminate();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);

    const std::string log = testsupport::readFile(home.logFile());
    const auto passStarted = loggedAt(log, "Scan scheduler: scan pass starting (1 probes)");
    const auto cutShort = loggedAt(log, "Scan probe: 127.0.0.1 / " + service + " cut short by stop");
    // Both stamps are dereferenced below, so a missing or unreadable line has to end the check
    // here.
    ASSERT_TRUE(passStarted && cutShort) << log;
    // The probe began after its pass and alone would take five seconds; the time the
    // quit takes is measured by the scheduler bench. The program's own time stamps
    // are free of the delays of a busy machine in reading its log.
    EXPECT_LT(*cutShort - *passStarted, std::chrono::milliseconds(ScanScheduler::kProbeTimeoutMs)) << log;
    // The arrow marks a line with a result; the line for a cut probe has none.
    EXPECT_EQ(log.find("Scan probe: 127.0.0.1 / " + service + " =>"), std::string::npos);
    EXPECT_NE(log.find("Database closed"), std::string::npos);
    EXPECT_EQ(rowCount(home.databaseFile(), "scan_results"), 0);
    EXPECT_EQ(rowCount(home.databaseFile(), "latest_scan_results"), 0);
}

TEST(ScanProgram, QuittingDuringASilentProbeEndsAtOnceAndRecordsNothingOfIt) {
    testsupport::TestHome home;
    LoopbackSocket silentUdp(SOCK_DGRAM);
    ASSERT_NE(silentUdp.port(), 0);
    ASSERT_TRUE(prepareLoopbackTarget(home, {Service("silent-udp", Protocol::UDP, silentUdp.port())}));
    testsupport::ProgramRunner program(home);
    // The datagram is taken off the socket but not answered, so the probe goes on waiting.
    expectQuittingCutsTheProbeShort(program, home, "silent-udp", [&] { return silentUdp.received(); });
}

// The program runs in a network namespace of its own whose loopback drops every
// SYN to one port, so the connect waits without an answer.
TEST(ScanProgram, QuittingDuringADroppedConnectEndsAtOnceAndRecordsNothingOfIt) {
    for (const std::string tool : {"unshare", "nft", "ip"})
        if (testsupport::commandOutput("command -v " + tool).empty()) GTEST_SKIP() << tool << " is missing";
    if (const auto& refusal = testsupport::networkNamespaceRefusal()) GTEST_SKIP() << *refusal;
    // A fixed number cannot clash with another program, as the port is used only inside the new
    // namespace.
    constexpr std::uint16_t kDroppedPort = 47001;
    testsupport::TestHome home;
    ASSERT_TRUE(prepareLoopbackTarget(home, {Service("dropped-tcp", Protocol::TCP, kDroppedPort)}));
    const auto rules = home.home() / "drop.nft";
    // The temporary stream closes at the end of the statement, so the rules are complete on disk
    // before anything reads them.
    std::ofstream(rules) << "table inet skerrywatch_test {\n  chain input {\n"
                            "    type filter hook input priority 0;\n    tcp dport "
                         << kDroppedPort << " drop\n  }\n}\n";
    const auto launcher = home.home() / "in-namespace.sh";
    // The loopback of a new namespace is down, so it is brought up before the rules are loaded,
    // and the program starts only if both worked. The two quoted paths reach the inner shell as $0
    // and $1. Each exec replaces the shell, so the process the runner started becomes the program
    // itself; connectWaits relies on that pid to read the right namespace.
    std::ofstream(launcher) << "#!/bin/sh\nexec unshare --net sh -c 'ip link set lo up && nft -f \"$0\" && exec \"$1\"' "
                            << testsupport::shellQuoted(rules.string()) << ' '
                            << testsupport::shellQuoted(SW_BINARY_DIR "/skerrywatch") << '\n';
    // The runner starts the script as a program, so it needs the execute right.
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    testsupport::ProgramRunner program(home, launcher.string());
    expectQuittingCutsTheProbeShort(program, home, "dropped-tcp",
                                    [&] { return connectWaits(program.pid(), kDroppedPort); });
}

}  // namespace

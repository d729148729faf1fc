/*
 * Starts real MetricsServer objects and talks to them over sockets: the token, paths and methods,
 * a port in use, the reuse of rendered text, and a flood of hostile connections. A test makes its
 * options, hands over a callback that returns the text, calls start() and only then asks for
 * port(), because the system picks the port. Clients and server share this process, so the last
 * test can read the server's threads and memory from /proc/self, and both ends of each connection
 * count against one limit of open files.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "metrics/http_client.h"
#include "metrics/metrics_server.h"
#include "support/log_capture.h"
#include "support/program_runner.h"

namespace {

using namespace std::chrono_literals;
using metrics::MetricsServer;
using metricstest::request;
using metricstest::scrape;

const std::string kToken = "c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00";
const std::string kText = "# TYPE skerrywatch_probe_workers gauge\nskerrywatch_probe_workers 4\n";

MetricsServer::Options options(bool tokenRequired, const std::string& address = "127.0.0.1") {
    MetricsServer::Options o;
    o.address = address;
    // Port 0 lets the system choose a free one, so tests do not collide; port() tells which it
    // was.
    o.port = 0;
    o.token = kToken;
    o.tokenRequired = tokenRequired;
    return o;
}

TEST(MetricsServer, TheTokenOpensTheEndpointAndNothingElseDoes) {
    MetricsServer server(options(true, "0.0.0.0"), [] { return kText; });
    ASSERT_EQ(server.start(), MetricsServer::Started::Serving);
    // Right length and right up to the last character, so a comparison that stops early would let
    // it in.
    std::string lastByte = kToken;
    lastByte.back() = '1';
    for (const std::string& token : {std::string(), std::string("wrong"), lastByte}) {
        const auto reply = scrape("127.0.0.1", server.port(), token);
        EXPECT_EQ(reply.status, 401) << token;
        EXPECT_EQ(reply.body, "") << token;
        EXPECT_NE(reply.head.find("WWW-Authenticate: Bearer"), std::string::npos) << reply.head;
    }
    // Without the token an unknown path gets 401 and not 404: the token is checked before the
    // path.
    EXPECT_EQ(request("127.0.0.1", server.port(), "GET", "/elsewhere").status, 401);
    const auto reply = scrape("127.0.0.1", server.port(), kToken);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, kText);
    EXPECT_NE(reply.head.find("Content-Type: text/plain; version=0.0.4"), std::string::npos) << reply.head;
}

TEST(MetricsServer, LoopbackAnswersWithoutATokenAndRefusesOtherPathsAndMethods) {
    for (const std::string address : {"127.0.0.1", "::1"}) {
        MetricsServer server(options(false, address), [] { return kText; });
        if (address == "::1" && server.start() != MetricsServer::Started::Serving) {
            ADD_FAILURE() << "no IPv6 loopback";
            continue;
        }
        ASSERT_EQ(server.start(), MetricsServer::Started::Serving);
        const auto ok = scrape(address, server.port());
        EXPECT_EQ(ok.status, 200) << address;
        EXPECT_EQ(ok.body, kText);
        EXPECT_EQ(request(address, server.port(), "GET", "/").status, 404);
        // The path has to match as a whole; a prefix is not enough.
        EXPECT_EQ(request(address, server.port(), "GET", "/metrics.txt").status, 404);
        // The header text brings its own blank line and the three body bytes, so the line break
        // that request() adds comes after the body.
        const auto post = request(address, server.port(), "POST", "/metrics", "Content-Length: 3\r\n\r\nabc");
        EXPECT_EQ(post.status, 405);
        EXPECT_NE(post.head.find("Allow: GET"), std::string::npos) << post.head;
        EXPECT_EQ(request(address, server.port(), "PUT", "/metrics").status, 405);
    }
}

TEST(MetricsServer, APortInUseIsOneWarningAndNoEndpoint) {
    MetricsServer first(options(false), [] { return kText; });
    ASSERT_EQ(first.start(), MetricsServer::Started::Serving);
    auto busy = options(false);
    busy.port = first.port();
    MetricsServer second(busy, [] { return kText; });
    auto& capture = testsupport::LogCapture::process();
    // The log capture is shared by the whole process and may hold warnings of earlier tests, hence
    // the count before and after.
    const auto warningsBefore = capture.lines(LogLevel::Warn).size();
    EXPECT_EQ(second.start(), MetricsServer::Started::PortInUse);
    const auto warnings = capture.lines(LogLevel::Warn);
    ASSERT_EQ(warnings.size(), warningsBefore + 1);
    EXPECT_NE(warnings.back().find("is in use"), std::string::npos) << warnings.back();
    // The failed second start must leave the first server working.
    EXPECT_EQ(scrape("127.0.0.1", first.port()).status, 200);
}

TEST(MetricsServer, RendersAreSharedByScrapesCloseTogether) {
    // Atomic because the callback runs on a server thread while the test's own thread waits for
    // the reply.
    std::atomic<int> renders{0};
    auto o = options(false);
    // Far longer than five local scrapes take, so only the first one may call the callback.
    o.renderReuse = 60s;
    MetricsServer server(o, [&] {
        ++renders;
        return kText;
    });
    ASSERT_EQ(server.start(), MetricsServer::Started::Serving);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(scrape("127.0.0.1", server.port()).status, 200);
    EXPECT_EQ(renders.load(), 1);
}

// Linux lists each thread of the process as one entry in this directory.
std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// Resident memory in kB, the unit /proc uses; -1 if the line is missing.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// The connect returns at once and its result is not looked at, so -1 means only that no socket
// could be made. This lets one thread open thousands without waiting for each.
int openNonBlocking(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

// A scrape that is answered within a few tries: the hostile connections may take
// the first one's place before it is read.
bool scrapeAnswers(int port) {
    // Compares the body, so an error reply or a dropped connection counts as a failed try.
    for (int attempt = 0; attempt < 5; ++attempt)
        if (scrape("127.0.0.1", port).body == kText) return true;
    return false;
}

TEST(MetricsServer, HostileClientsLeaveThreadsAndMemoryBoundedAndScrapesAnswering) {
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // The hard limit decides, since a process may raise its soft limit up to it without
    // privileges. Ten thousand sockets are needed for the flood alone, and 500 more are kept for
    // the rest.
    if (files.rlim_max != RLIM_INFINITY && files.rlim_max < 10'500) GTEST_SKIP() << "needs 10,500 open files";
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 20'000);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);

    auto o = options(false);
    o.connectionDeadline = 2s;
    MetricsServer server(o, [] { return kText; });
    ASSERT_EQ(server.start(), MetricsServer::Started::Serving);
    // One answered scrape before measuring, so that whatever the server sets up for its first
    // request is part of the baseline.
    ASSERT_TRUE(scrapeAnswers(server.port()));
    const std::size_t threads = threadCount();
    const long resident = residentKilobytes();

    // Ten thousand connections at once, held open and silent.
    std::vector<int> flood;
    for (int i = 0; i < 10'000; ++i) flood.push_back(openNonBlocking(server.port()));
    EXPECT_EQ(std::count(flood.begin(), flood.end(), -1), 0);
    EXPECT_TRUE(scrapeAnswers(server.port()));

    // A request line of a megabyte.
    const int huge = metricstest::connectTo("127.0.0.1", server.port());
    ASSERT_GE(huge, 0);
    const std::string line = "GET /" + std::string(1 << 20, 'a') + " HTTP/1.1\r\n\r\n";
    ::send(huge, line.data(), line.size(), MSG_NOSIGNAL);
    const auto hugeReply = metricstest::parseReply(metricstest::readAll(huge, 5000));
    // An error status and a connection closed without an answer (status 0) are both accepted.
    EXPECT_NE(hugeReply.status, 200);
    ::close(huge);

    // Slow clients, one byte a second: each is cut off at the deadline however
    // steadily it trickles, and scrapes go on answering meanwhile.
    std::vector<int> slow;
    for (int i = 0; i < 20; ++i) slow.push_back(metricstest::connectTo("127.0.0.1", server.port()));
    // Starts as a valid request, so a client is not cut off for bad syntax. At most eight bytes go
    // out, "GET /met", so no request is ever complete.
    const std::string trickle = "GET /metrics HTTP/1.1\r\nX-Slow: " + std::string(64, 'x');
    std::vector<bool> cut(slow.size(), false);
    // Eight rounds of at least a second each run well past the deadline of two seconds; the loop
    // ends sooner once all are cut.
    for (std::size_t byte = 0; byte < 8 && std::count(cut.begin(), cut.end(), false) > 0; ++byte) {
        // The first send after the server has closed may still succeed; the reset it draws makes a
        // later one fail, and that marks the client as cut.
        for (std::size_t i = 0; i < slow.size(); ++i)
            if (!cut[i] && ::send(slow[i], &trickle[byte], 1, MSG_NOSIGNAL) != 1) cut[i] = true;
        EXPECT_TRUE(scrapeAnswers(server.port()));
        EXPECT_LE(threadCount(), threads);
        std::this_thread::sleep_for(1s);
    }
    for (std::size_t i = 0; i < slow.size(); ++i) {
        if (cut[i]) continue;
        // Still sending: the server must have closed it by now.
        char buffer[64];
        pollfd ready{slow[i], POLLIN, 0};
        // Readable with nothing to read means the server closed the connection, and an error means
        // it was reset. Data would be an answer to an unfinished request and does not count as
        // cut.
        cut[i] = ::poll(&ready, 1, 0) == 1 && ::recv(slow[i], buffer, sizeof buffer, MSG_DONTWAIT) <= 0;
    }
    EXPECT_EQ(std::count(cut.begin(), cut.end(), false), 0) << "slow clients kept their connections";

    EXPECT_LE(threadCount(), threads);
    // The bound is 64 MiB, written in kB. The flood's sockets are closed only afterwards, so the
    // measurement is taken while this side still holds them.
    EXPECT_LT(residentKilobytes() - resident, 64 * 1024) << "kB grown under hostile clients";
    for (const int fd : flood) ::close(fd);
    for (const int fd : slow) ::close(fd);
    EXPECT_TRUE(scrapeAnswers(server.port()));
}

}  // namespace

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

#include "loopback_servers.h"
#include "probing/sensor.h"
#include "support/program_runner.h"

namespace {

using namespace std::chrono_literals;
using probetest::ScriptedTcpServer;

// Runs a probe on a thread of its own and gives its result once it has returned
// within `bound`. A probe that never returns ends the run with a message here, not
// at ctest's time-out many minutes later.
ProbeResult probeWithin(std::chrono::milliseconds bound, const std::function<ProbeResult()>& probe)
{
    auto running = std::async(std::launch::async, probe);
    if (running.wait_for(bound) != std::future_status::ready) {
        ADD_FAILURE() << "the probe did not return within " << bound.count() << " ms";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    return running.get();
}

struct AnswerCase {
    const char* name;
    std::string answer;
    ProbeStatus status;
    bool hasLatency;
    std::string details;
};

class HttpAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(HttpAnswerTest, IsClassifiedByItsStatusLine)
{
    const AnswerCase& c = GetParam();
    ScriptedTcpServer server("127.0.0.1", probetest::answerWith(c.answer));
    const ProbeResult result = createSensor()->probeHttp("127.0.0.1", server.port(), 200, 1000);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.details, c.details);
    if (c.hasLatency)
        EXPECT_GE(result.latencyMs, 0);
    else
        EXPECT_EQ(result.latencyMs, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, HttpAnswerTest,
    ::testing::Values(
        AnswerCase{"ok", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi", ProbeStatus::Available, true, "HTTP:200"},
        AnswerCase{"moved", "HTTP/1.1 301 Moved Permanently\r\nLocation: /x\r\n\r\n", ProbeStatus::Available, true,
                   "HTTP:301"},
        AnswerCase{"not_found", "HTTP/1.1 404 Not Found\r\n\r\n", ProbeStatus::Refused, true, "HTTP:404"},
        AnswerCase{"unavailable", "HTTP/1.1 503 Service Unavailable\r\n\r\n", ProbeStatus::Error, true, "HTTP:503"},
        AnswerCase{"letters", "HTTP/1.1 abc Odd\r\n\r\n", ProbeStatus::Error, false, "HTTP:error"},
        AnswerCase{"bare_line_feed", "HTTP/1.0 200 OK\n\n", ProbeStatus::Available, true, "HTTP:200"},
        AnswerCase{"no_line_end", "HTTP/1.1 204", ProbeStatus::Error, false, ""},
        AnswerCase{"nothing", "", ProbeStatus::Error, false, ""}),
    [](const ::testing::TestParamInfo<AnswerCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(HttpProbe, SendsOneMinimalGetWithTheHostButNoPort)
{
    std::string request;
    std::mutex requestMutex;
    ScriptedTcpServer server("127.0.0.1", probetest::answerWith("HTTP/1.1 200 OK\r\n\r\n", &request, &requestMutex));
    EXPECT_EQ(createSensor()->probeHttp("localhost", server.port(), 200, 1000).status, ProbeStatus::Available);
    std::lock_guard lock(requestMutex);
    EXPECT_EQ(request, "GET / HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
}

TEST(HttpProbe, ClosedPortIsRefused)
{
    probetest::ClosedTcpPort closed;
    const ProbeResult result = createSensor()->probeHttp("127.0.0.1", closed.port(), 200, 1000);
    EXPECT_EQ(result.status, ProbeStatus::Refused);
    EXPECT_EQ(result.latencyMs, -1);
    EXPECT_EQ(result.details, "");
}

TEST(HttpProbe, ExpectedStatusDoesNotChangeTheClassification)
{
    ScriptedTcpServer server("127.0.0.1", probetest::answerWith("HTTP/1.1 302 Found\r\n\r\n"));
    const ProbeResult result = createSensor()->probeHttp("127.0.0.1", server.port(), 200, 1000);
    EXPECT_EQ(result.status, ProbeStatus::Available);
    EXPECT_EQ(result.details, "HTTP:302");
}

TEST(HttpProbe, AnswerWithTheExpectedStatusIsAvailable)
{
    ScriptedTcpServer server("127.0.0.1", probetest::answerWith("HTTP/1.1 404 Not Found\r\n\r\n"));
    const std::unique_ptr<Sensor> sensor = createSensor();
    const ProbeResult expected = sensor->probeHttp("127.0.0.1", server.port(), 404, 1000);
    EXPECT_EQ(expected.status, ProbeStatus::Available);
    EXPECT_GE(expected.latencyMs, 0);
    EXPECT_EQ(expected.details, "HTTP:404");
    const ProbeResult other = sensor->probeHttp("127.0.0.1", server.port(), 200, 1000);
    EXPECT_EQ(other.status, ProbeStatus::Refused);
    EXPECT_EQ(other.reason, "the server answered with status 404, not 200");
}

// Servers that never finish: the probe must come back by itself within twice its
// time-out, whatever the server does.
struct EndlessCase {
    const char* name;
    ScriptedTcpServer::Behaviour behaviour;
    ProbeStatus status;
    std::string details;
};

class EndlessServerTest : public ::testing::TestWithParam<EndlessCase> {};

TEST_P(EndlessServerTest, ProbeReturnsWithinItsBound)
{
    constexpr std::int32_t kTimeoutMs = 400;
    ScriptedTcpServer server("127.0.0.1", GetParam().behaviour);
    const auto started = std::chrono::steady_clock::now();
    const ProbeResult result =
        probeWithin(60s, [&] { return createSensor()->probeHttp("127.0.0.1", server.port(), 200, kTimeoutMs); });
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.details, GetParam().details);
    // Generous slack: this guards against a probe that hangs, not against a slow one.
    EXPECT_LT(elapsed, std::chrono::milliseconds(2 * kTimeoutMs + 1500));
}

// Each byte of a trickle ends a wait, so only the whole-probe bound, twice the time-out,
// ends the probe: long enough a time-out that twice and four times it lie far apart.
TEST(HttpProbe, APeerThatKeepsTricklingIsCutOffAtTwiceTheTimeOut)
{
    constexpr std::int32_t kTimeoutMs = 2000;
    ScriptedTcpServer server("127.0.0.1", probetest::streamWithoutEnd("HTTP/1.1 200", "x", 50));
    const auto started = std::chrono::steady_clock::now();
    const ProbeResult result =
        probeWithin(60s, [&] { return createSensor()->probeHttp("127.0.0.1", server.port(), 200, kTimeoutMs); });
    EXPECT_EQ(result.status, ProbeStatus::Error);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2 * kTimeoutMs + 1500));
}

// The same trickle never lets a wait run out, so an interrupt must be seen inside the
// waits: the stopped probe comes back at once, not at its bound.
TEST(HttpProbe, AnInterruptEndsAProbeOfAPeerThatKeepsTricklingAtOnce)
{
    std::atomic<bool> answering{false};
    const auto trickle = probetest::streamWithoutEnd("HTTP/1.1 200", "x", 20);
    ScriptedTcpServer server("127.0.0.1", [&](int fd, const std::atomic<bool>& stopping) {
        answering = true;
        trickle(fd, stopping);
    });
    const auto sensor = createSensor();
    std::atomic<bool> returned{false};
    std::thread probe([&] {
        probeWithin(60s, [&] { return sensor->probeHttp("127.0.0.1", server.port(), 200, 10000); });
        returned = true;
    });
    EXPECT_TRUE(testsupport::waitUntil([&] { return answering.load(); }, 20s));
    sensor->interruptProbes();
    // About 100 ms when idle; the margin is for a loaded machine, far below the 20 s bound.
    EXPECT_TRUE(testsupport::waitUntil([&] { return returned.load(); }, 2s));
    probe.join();
}

INSTANTIATE_TEST_SUITE_P(
    Servers, EndlessServerTest,
    ::testing::Values(
        EndlessCase{"status_then_endless_body",
                    probetest::streamWithoutEnd("HTTP/1.1 200 OK\r\n\r\n", std::string(4096, 'x')),
                    ProbeStatus::Available, "HTTP:200"},
        EndlessCase{"endless_first_line", probetest::streamWithoutEnd("HTTP/1.1 200 ", std::string(4096, 'x')),
                    ProbeStatus::Error, ""},
        EndlessCase{"trickle_without_line_end", probetest::streamWithoutEnd("HTTP/1.1 200", "x", 50),
                    ProbeStatus::Error, ""},
        EndlessCase{"answer_kept_open",
                    probetest::streamWithoutEnd("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", "", 20),
                    ProbeStatus::Refused, "HTTP:404"},
        EndlessCase{"silent", probetest::streamWithoutEnd("", "", 20), ProbeStatus::Error, ""}),
    [](const ::testing::TestParamInfo<EndlessCase>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

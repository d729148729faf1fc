#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>

#include "loopback_servers.h"

extern char** environ;

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ToolRun runTool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{SW_PROBE_TOOL};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    ToolRun run;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* targets[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && ::poll(fds, 2, 10000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[1024];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& entry : fds)
        if (entry.fd >= 0) ::close(entry.fd);
    if (spawned != 0) return run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ProbeTool, ListeningPortPrintsAvailableAndExitsZero)
{
    probetest::TcpListener listener;
    const std::string port = std::to_string(listener.port());
    const ToolRun run = runTool({"tcp", "127.0.0.1", port, "--timeout", "1000"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(std::regex_match(run.out, std::regex("TCP 127\\.0\\.0\\.1:" + port +
                                                     " status=Available latency_ms=[0-9]+ details=\n")))
        << run.out;
}

TEST(ProbeTool, ClosedPortPrintsRefusedAndExitsTwo)
{
    probetest::ClosedTcpPort closed;
    const std::string port = std::to_string(closed.port());
    const ToolRun run = runTool({"TCP", "127.0.0.1", port});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "TCP 127.0.0.1:" + port + " status=Refused latency_ms=-1 details=\n");
}

TEST(ProbeTool, SilentUdpServerExitsOne)
{
    probetest::UdpResponder silent("127.0.0.1", true);
    const ToolRun run = runTool({"udp", "127.0.0.1", std::to_string(silent.port()), "--timeout", "300"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("status=Timeout latency_ms=-1"), std::string::npos) << run.out;
}

TEST(ProbeTool, HttpServerErrorPrintsTheCodeAndExitsThree)
{
    probetest::ScriptedTcpServer server("127.0.0.1", probetest::answerWith("HTTP/1.1 503 Busy\r\n\r\n"));
    const ToolRun run = runTool({"http", "127.0.0.1", std::to_string(server.port()), "--expect", "200"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(std::regex_search(run.out, std::regex("status=Error latency_ms=[0-9]+ details=HTTP:503\n")))
        << run.out;
}

TEST(ProbeTool, HelpGoesToStandardOutputAndExitsZero)
{
    const ToolRun run = runTool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("Usage:"), std::string::npos);
}

class ProbeToolBadCommandLineTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(ProbeToolBadCommandLineTest, PrintsTheUsageAndExits64)
{
    const ToolRun run = runTool(GetParam());
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Usage:"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProbeToolBadCommandLineTest,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"tcp"},
                      std::vector<std::string>{"tcp", "127.0.0.1"}, std::vector<std::string>{"ftp", "127.0.0.1", "21"},
                      std::vector<std::string>{"tcp", "127.0.0.1", "0"},
                      std::vector<std::string>{"tcp", "127.0.0.1", "65536"},
                      std::vector<std::string>{"tcp", "127.0.0.1", "8o"},
                      std::vector<std::string>{"icmp", "127.0.0.1", "7"},
                      std::vector<std::string>{"tcp", "127.0.0.1", "7", "8"},
                      std::vector<std::string>{"tcp", "127.0.0.1", "7", "--timeout"},
                      std::vector<std::string>{"tcp", "127.0.0.1", "7", "--timeout", "0"},
                      std::vector<std::string>{"http", "127.0.0.1", "--expect", "abc"},
                      std::vector<std::string>{"tcp", "127.0.0.1", "7", "--verbose"}));

}  // namespace

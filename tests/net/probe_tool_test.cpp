/*
 * Runs the probe tool as a separate command and checks exit code, standard output and standard
 * error. The tests start a loopback server or reserve a closed port first, then pass its port
 * number to the tool as text. The exit codes tell the results apart: 0 for Available, 1 for
 * Timeout, 2 for Refused, 3 for Error and 64 for a command line that cannot be used. The result
 * line goes to standard output and the reason for a failure to standard error.
 */
#include <gtest/gtest.h>

#include <regex>

#include "loopback_servers.h"
#include "support/command_run.h"

namespace {

using ToolRun = testsupport::CommandRun;

ToolRun runTool(const std::vector<std::string>& arguments) {
    return testsupport::runCommand(SW_PROBE_TOOL, arguments);
}

TEST(ProbeTool, ListeningPortPrintsAvailableAndExitsZero)
{
    probetest::TcpListener listener;
    const std::string port = std::to_string(listener.port());
    const ToolRun run = runTool({"tcp", "127.0.0.1", port, "--timeout", "1000"});
    EXPECT_EQ(run.exitCode, 0);
    // The latency differs from run to run, so the pattern accepts any digits there, but
    // regex_match still fixes the rest of the output, including the single line end.
    EXPECT_TRUE(std::regex_match(run.out, std::regex("TCP 127\\.0\\.0\\.1:" + port +
                                                     " status=Available latency_ms=[0-9]+ details=\n")))
        << run.out;
}

TEST(ProbeTool, ClosedPortPrintsRefusedAndExitsTwo)
{
    probetest::ClosedTcpPort closed;
    const std::string port = std::to_string(closed.port());
    // The protocol is in capitals here and in small letters elsewhere, so both spellings have to
    // work. Without --timeout the tool falls back on its own limit.
    const ToolRun run = runTool({"TCP", "127.0.0.1", port});
    EXPECT_EQ(run.exitCode, 2);
    // A latency of -1 means that no time was measured, so the whole line is predictable and can be
    // compared as plain text.
    EXPECT_EQ(run.out, "TCP 127.0.0.1:" + port + " status=Refused latency_ms=-1 details=\n");
}

TEST(ProbeTool, FailureReasonGoesToStandardError)
{
    probetest::ClosedTcpPort closed;
    const ToolRun refused = runTool({"tcp", "127.0.0.1", std::to_string(closed.port())});
    EXPECT_EQ(refused.exitCode, 2);
    // The search leaves the text before the colon open, but the anchor requires the reason to be
    // the last thing written.
    EXPECT_TRUE(std::regex_search(refused.err, std::regex(": the connection failed: Connection refused\n$")))
        << refused.err;

    probetest::UdpResponder silent("127.0.0.1", true);
    const ToolRun timedOut = runTool({"udp", "127.0.0.1", std::to_string(silent.port()), "--timeout", "300"});
    // The reason repeats the limit given on the command line, so the 300 here must change together
    // with the --timeout value above.
    EXPECT_TRUE(std::regex_search(timedOut.err, std::regex(": no answer within 300 ms\n$"))) << timedOut.err;

    probetest::TcpListener listener;
    const ToolRun available = runTool({"tcp", "127.0.0.1", std::to_string(listener.port())});
    EXPECT_EQ(available.exitCode, 0);
    // Standard error stays empty on success, so any text there points to a failed probe.
    EXPECT_EQ(available.err, "");
}

TEST(ProbeTool, ExpectedStatusMakesThatAnswerAvailable)
{
    probetest::ScriptedTcpServer server("127.0.0.1", probetest::answerWith("HTTP/1.1 503 Busy\r\n\r\n"));
    // The server's 503 counts as Available because --expect names that code. The same answer with
    // --expect 200 is an Error with exit code 3, as HttpServerErrorPrintsTheCodeAndExitsThree
    // checks.
    const ToolRun run = runTool({"http", "127.0.0.1", std::to_string(server.port()), "--expect", "503"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(std::regex_search(run.out, std::regex("status=Available latency_ms=[0-9]+ details=HTTP:503\n")))
        << run.out;
}

TEST(ProbeTool, Ipv6LiteralsPlainOrBracketedAndTheFamilyOptions)
{
    probetest::TcpListener listener("::1");
    const std::string port = std::to_string(listener.port());
    // The first list spells out its type because the loop takes its element type from it; the bare
    // braces after it could not supply one.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"tcp", "::1", port}, {"tcp", "[::1]", port}, {"-6", "tcp", "::1", port}}) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments[1] << run.err;
        // The address is printed in brackets whichever way it was typed, which keeps its colons
        // apart from the one before the port.
        EXPECT_TRUE(std::regex_match(run.out, std::regex("TCP \\[::1\\]:" + port +
                                                         " status=Available latency_ms=[0-9]+ details=\n")))
            << run.out;
    }
    // An address of the wrong family is a probe that fails, with a result line and exit code 3. It
    // is not a usage error, unlike giving -4 and -6 together, which exits with 64.
    const ToolRun ipv4Only = runTool({"-4", "tcp", "::1", port});
    EXPECT_EQ(ipv4Only.exitCode, 3);
    EXPECT_EQ(ipv4Only.out, "TCP [::1]:" + port + " status=Error latency_ms=-1 details=\n");
    EXPECT_TRUE(std::regex_search(ipv4Only.err, std::regex(": the address ::1 is an IPv6 address, but only IPv4 is "
                                                           "to be used\n$")))
        << ipv4Only.err;
    EXPECT_EQ(runTool({"-6", "tcp", "127.0.0.1", port}).exitCode, 3);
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
    // An answer did arrive, so the latency is a real number even though the status is Error; -1 is
    // for probes without a measured answer.
    EXPECT_TRUE(std::regex_search(run.out, std::regex("status=Error latency_ms=[0-9]+ details=HTTP:503\n")))
        << run.out;
}

TEST(ProbeTool, HelpGoesToStandardOutputAndExitsZero)
{
    const ToolRun run = runTool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("Usage:"), std::string::npos);
}

// The parameter is one complete argument list, so a bad command line fails as a test case of its
// own.
class ProbeToolBadCommandLineTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(ProbeToolBadCommandLineTest, PrintsTheUsageAndExits64)
{
    const ToolRun run = runTool(GetParam());
    EXPECT_EQ(run.exitCode, 64);
    // With a bad command line the usage text goes to standard error and standard output stays
    // empty, whereas --help prints it to standard output.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Usage:"), std::string::npos) << run.err;
}

// The port cases sit just outside the valid range: 0 is too low, 65536 is one above the 16-bit
// maximum of 65535, and 8o starts with a digit but is not a number. The zone case relies on the
// machine having no interface called nosuchif.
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
                      std::vector<std::string>{"tcp", "127.0.0.1", "7", "--verbose"},
                      std::vector<std::string>{"--adapters", "eth0"},
                      std::vector<std::string>{"tcp", ":::1", "7"},
                      std::vector<std::string>{"tcp", "[::1", "7"},
                      std::vector<std::string>{"tcp", "fe80::1%nosuchif", "7"},
                      std::vector<std::string>{"-4", "-6", "tcp", "::1", "7"}));

}  // namespace

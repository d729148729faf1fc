/*
 * Runs real shell commands through AlertCommandRunner and judges them by their traces: lines in
 * the log, files they write and entries in /proc. Commands run in the background after submit(),
 * so the tests wait for a log line or a file before they check results. The captured log belongs
 * to the whole process and is emptied before each test, so that lines of an earlier test cannot
 * satisfy a wait.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "outages/alert_command_runner.h"
#include "support/log_capture.h"
#include "support/program_runner.h"

namespace {

using namespace std::chrono_literals;
using testsupport::LogCapture;
using testsupport::readFile;
using testsupport::waitUntil;

class AlertCommandRunnerTest : public ::testing::Test {
protected:
    void SetUp() override { LogCapture::process().clear(); }
    std::string file(const std::string& name) const { return (folder.path() / name).string(); }
    // Returns as soon as the text is in the log, or false after 20 seconds. It looks at the whole
    // log, so it does not matter which of several commands ended first.
    bool logged(const std::string& text) {
        return waitUntil([&] { return LogCapture::process().contains(text); }, 20s);
    }
    testsupport::TempDir folder;
};

TEST_F(AlertCommandRunnerTest, HostileValuesArriveIntactAsEnvironmentAndRunNothing) {
    const std::string marker = file("ran");
    // If the shell read this value as code, any of the three touch commands in it would create the
    // marker file. The quotes and the line break check that the text also arrives unchanged.
    const std::string hostile = "a'b\"c; touch " + marker + "; $(touch " + marker + ") `touch " + marker + "`\nnext";
    {
        AlertCommandRunner runner;
        // printf '%s' adds no line end, so the files can be compared with the values exactly.
        runner.submit("printf '%s' \"$SKERRYWATCH_HOST\" > " + file("host") + "; printf '%s' \"$SKERRYWATCH_EVENT\" > " +
                          file("event"),
                      {{"SKERRYWATCH_HOST", hostile}, {"SKERRYWATCH_EVENT", "outage"}}, "outage of test");
        ASSERT_TRUE(logged("alert command for outage of test ended with exit status 0"));
    }
    EXPECT_EQ(readFile(file("host")), hostile);
    EXPECT_EQ(readFile(file("event")), "outage");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(AlertCommandRunnerTest, OnlyTheEventSetsVariablesOfItsOwnPrefix) {
    ::setenv("SKERRYWATCH_SECONDS", "inherited", 1);
    {
        AlertCommandRunner runner;
        // ${NAME-unset} gives "unset" only when the variable does not exist, so one that was
        // passed on empty would fail the test too.
        runner.submit("printf '%s' \"${SKERRYWATCH_SECONDS-unset}\" > " + file("seconds"), {}, "outage of test");
        ASSERT_TRUE(logged("alert command for outage of test ended"));
    }
    ::unsetenv("SKERRYWATCH_SECONDS");
    EXPECT_EQ(readFile(file("seconds")), "unset");
}

TEST_F(AlertCommandRunnerTest, FailuresAreLoggedWithTheirStatusAndFirstErrorLine) {
    AlertCommandRunner runner;
    runner.submit("no-such-alert-command-here", {}, "missing");
    runner.submit("echo 'first problem' >&2; echo 'second' >&2; exit 3", {}, "failing");
    ASSERT_TRUE(logged("alert command for failing ended with exit status 3: first problem"));
    // 127 is the shell's status for a command it cannot find. The message after the colon depends
    // on the shell, so it is left open.
    ASSERT_TRUE(logged("alert command for missing ended with exit status 127: "));
    // Just the first line of the error output may reach the log.
    EXPECT_EQ(LogCapture::process().count("second"), 0u);
    for (const std::string& line : LogCapture::process().lines(LogLevel::Warn))
        EXPECT_TRUE(line.find("alert command for") != std::string::npos) << line;
}

TEST_F(AlertCommandRunnerTest, ASlowCommandIsKilledWithTheChildrenItStartedAfterItsLimit) {
    AlertCommandRunner::Limits limits;
    limits.timeLimit = 1000ms;
    AlertCommandRunner runner(limits);
    const std::string pidFile = file("child");
    // The shell starts sleep in the background, stores its process id and waits for it. Killing
    // the shell alone would leave sleep running, which is what the check on the child would
    // reveal.
    runner.submit("sleep 60 & echo $! > " + pidFile + "; wait", {}, "slow");
    ASSERT_TRUE(logged("alert command for slow was killed after 1 s"));
    const pid_t child = std::stoi(readFile(pidFile));
    // Reaped by nobody but gone once killed: a zombie of init's, or nothing at all.
    EXPECT_TRUE(waitUntil([&] {
        const std::string state = readFile("/proc/" + std::to_string(child) + "/stat");
        // The state letter follows the program name in brackets, so ") Z" means a zombie. An empty
        // text means that the process entry is gone.
        return state.empty() || state.find(") Z") != std::string::npos;
    }, 10s));
}

TEST_F(AlertCommandRunnerTest, AtMostFourRunAtOnceAndAFloodKeepsTheQueueBounded) {
    AlertCommandRunner runner;
    const std::string started = file("started");
    std::filesystem::create_directory(started);
    for (int i = 0; i < 1000; ++i) {
        // The commands sleep for 60 seconds, so those that start keep their places during the
        // flood, and the file each one touches shows that it ran.
        runner.submit("touch " + started + "/$SKERRYWATCH_HOST; sleep 60", {{"SKERRYWATCH_HOST", std::to_string(i)}},
                      "flood " + std::to_string(i));
        ASSERT_LE(runner.waiting(), 100u);
    }
    // Four files mean that four commands have left the queue, which the sum below depends on.
    ASSERT_TRUE(waitUntil([&] {
        return std::distance(std::filesystem::directory_iterator(started), std::filesystem::directory_iterator()) == 4;
    }, 20s));
    EXPECT_LE(runner.waiting(), 100u);
    // The 996 commands that did not start are either waiting or dropped; with 100 waiting, 896
    // have been dropped.
    EXPECT_EQ(runner.dropped() + runner.waiting(), 1000u - 4u);
    // One warning stands for the whole flood, not one for each dropped command.
    EXPECT_EQ(LogCapture::process().count("the oldest are dropped"), 1u);
}

}  // namespace

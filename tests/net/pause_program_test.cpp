/*
 * Runs the program in the client namespace against a listener in the server namespace, and checks
 * that scanning pauses when the link goes down and resumes when it returns. The evidence is the
 * log and the row counts in scan_results: loopback rows must keep growing while the far host's
 * rows stand still. Declaration order in the test matters, because the program runner is destroyed
 * before its X display, and the display before the namespaces they run in.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "loopback_servers.h"
#include "network_namespaces.h"
#include "support/program_database.h"
#include "support/program_runner.h"
#include "support/row_count.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using probetest::NamespacePair;

// Compared as plain text with the program's log, so a change of wording there has to be made here
// too.
constexpr const char* kPausedLine = "[WARN] No active network adapter: scanning paused";
constexpr const char* kResumedLine = "[INFO] Network adapter back: scanning resumed";

// An X server inside a network namespace, so a program there reaches it through the
// namespace's own socket. Empty `display()` when it could not be started.
class NamespacedDisplay {
public:
    // Blocks until the X server has reported its number or closed the pipe. Failures do not throw;
    // they leave display_ empty, which the test asserts against.
    explicit NamespacedDisplay(const std::string& space) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        std::vector<std::string> command = NamespacePair::execIn(space);
        // With -displayfd the server picks a free display number itself and writes it, followed by
        // a newline, to descriptor 3.
        command.insert(command.end(), {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        std::vector<char*> argv;
        for (std::string& part : command) argv.push_back(part.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // ip netns exec replaces itself with the command it runs, so pid_ is that of Xvfb and the
        // destructor's signal reaches the server directly.
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // A server that dies early closes the last write end, which ends the loop instead of
        // hanging it. A reply of 99 and a newline gives the display ":99".
        std::string number;
        char c;
        while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    // Waiting after the signal reaps the child, and means the server has left the namespace before
    // the pair deletes it.
    ~NamespacedDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    NamespacedDisplay(const NamespacedDisplay&) = delete;
    NamespacedDisplay& operator=(const NamespacedDisplay&) = delete;
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Moves on by one character after a hit, so overlapping matches count as well: "aa" is found twice
// in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The program in the client namespace watches a port at the far end of the veth pair;
// the test takes the client's end down and up again.
TEST(PauseProgram, ScanningPausesWhileTheLinkIsDownAndResumesWhenItReturns) {
    if (const auto reason = NamespacePair::unavailableReason()) GTEST_SKIP() << *reason;
    if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "the program test needs Xvfb";
    NamespacePair pair;
    std::unique_ptr<probetest::TcpListener> listener;
    // A socket belongs to the namespace it was created in, so the listener stays in the server
    // namespace after this thread has ended.
    pair.inServer([&] { listener = std::make_unique<probetest::TcpListener>(NamespacePair::kServerAddress); });

    testsupport::TestHome home;
    Target far;
    far.hostname = NamespacePair::kServerAddress;
    far.description = "a listener at the far end of the link";
    far.services = {Service("far-tcp", Protocol::TCP, listener->port())};
    far.scanPeriod = 1;
    ASSERT_TRUE(testsupport::prepareProgramDatabase(home, far));
    // Loopback is probed on while scanning is paused: its results show that passes ran.
    Target near;
    near.hostname = "127.0.0.1";
    near.description = "this machine";
    // The test starts no server on this port. It counts rows for this host and does not look at
    // their status.
    near.services = {Service("near-tcp", Protocol::TCP, 9)};
    near.scanPeriod = 1;
    {
        DatabaseManager database;
        ASSERT_TRUE(database.open(home.databaseFile().string()));
        ASSERT_TRUE(database.saveTarget(near));
    }
    const auto storedOf = [&](const std::string& host) {
        return testsupport::rowCount(home.databaseFile(), "scan_results", "hostname = '" + host + "'");
    };
    const auto stored = [&] { return storedOf(NamespacePair::kServerAddress); };

    NamespacedDisplay display(pair.clientName());
    ASSERT_FALSE(display.display().empty());
    testsupport::ProgramRunner program(home);
    std::vector<std::string> launcher = NamespacePair::execIn(pair.clientName());
    launcher.insert(launcher.end(), {"env", "DISPLAY=" + display.display()});
    program.setLauncher(launcher);
    ASSERT_TRUE(program.start());
    // A successful probe over the link must come first, or a missing result later would say
    // nothing about the pause.
    ASSERT_TRUE(program.waitForLog(std::string("Scan probe: ") + NamespacePair::kServerAddress + " / far-tcp => status=0"))
        << testsupport::readFile(program.outputFile());

    pair.setClientLinkUp(false);
    ASSERT_TRUE(program.waitForLog(kPausedLine));
    // Results of probes that ended before the pause are written with the next batches.
    const int nearAtPause = storedOf("127.0.0.1");
    // Two further loopback rows show that writing went on after the pause, which gives late rows
    // of the far host time to arrive before the baseline is taken.
    ASSERT_TRUE(testsupport::waitUntil([&] { return storedOf("127.0.0.1") >= nearAtPause + 2; },
                                       testsupport::kProgramStepBound));
    const int rowsWhenPaused = stored();
    const int nearWhenPaused = storedOf("127.0.0.1");
    // With 10 loopback rows at the pause, the baseline is taken at 12 or more and this wait ends
    // three rows later, at 15 or more. The far host's count must not have moved in between.
    ASSERT_TRUE(testsupport::waitUntil([&] { return storedOf("127.0.0.1") >= nearWhenPaused + 3; },
                                       testsupport::kProgramStepBound));
    EXPECT_EQ(stored(), rowsWhenPaused);

    pair.setClientLinkUp(true);
    ASSERT_TRUE(program.waitForLog(kResumedLine));
    EXPECT_TRUE(testsupport::waitUntil([&] { return stored() > rowsWhenPaused; }, testsupport::kProgramStepBound));

    const std::string log = testsupport::readFile(home.logFile());
    // One line for the whole pause shows it is not logged again on each pass, and no outage line
    // shows that losing the link is not blamed on the far service.
    EXPECT_EQ(occurrences(log, kPausedLine), 1u);
    EXPECT_EQ(occurrences(log, "outage: "), 0u) << log;
    const auto status = program.terminate();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}

}  // namespace

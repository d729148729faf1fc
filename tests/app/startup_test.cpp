#include <gtest/gtest.h>
#include <algorithm>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "model/target.h"
#include "storage/database_manager.h"
#include "support/program_runner.h"
// Last: Xlib defines short macro names.
#include "support/window_close_request.h"

namespace {

using namespace std::chrono_literals;
using testsupport::commandOutput;
using testsupport::ProgramRunner;
using testsupport::readFile;
using testsupport::TestHome;

// A database whose only target is on loopback, so that the program seeds no
// demonstration hosts and probes nothing off the machine.
void seedLoopbackTarget(const TestHome& home) {
    std::filesystem::create_directories(home.dataDir());
    DatabaseManager database;
    ASSERT_TRUE(database.open(home.databaseFile().string()));
    ASSERT_TRUE(database.migrate());
    Target target;
    target.hostname = "127.0.0.1";
    target.services = {Service("Closed port", Protocol::TCP, 9)};
    ASSERT_TRUE(database.saveTarget(target));
    database.close();
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// True when one of the process's descriptors is open on the file.
bool holdsOpen(pid_t pid, const std::filesystem::path& file) {
    struct stat wanted {};
    if (::stat(file.c_str(), &wanted) != 0) return false;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        struct stat open {};
        if (::stat(entry.path().c_str(), &open) == 0 && open.st_dev == wanted.st_dev && open.st_ino == wanted.st_ino)
            return true;
    }
    return false;
}

// A pipe at the log path, with nobody reading it (opening it to write would wait for
// ever) or with a reader (lines written there would go to whoever reads): the window
// starts, the console says once that the log file is not used, and nothing goes in.
TEST(Startup, APipeAtTheLogPathGetsOneConsoleWarningAndTheWindowStarts) {
    const struct {
        bool withReader;
        const char* warning;  // followed by the path
    } cases[] = {
        {false, "Failed to open log file: "},
        {true, "The log file is not a regular file and is left alone: "},
    };
    for (const auto& [withReader, warning] : cases) {
        SCOPED_TRACE(withReader ? "a reader holds the pipe open" : "nobody reads the pipe");
        TestHome home;
        seedLoopbackTarget(home);
        ASSERT_EQ(::mkfifo(home.logFile().c_str(), 0600), 0);
        const int reader = withReader ? ::open(home.logFile().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        ASSERT_EQ(withReader, reader >= 0);

        ProgramRunner program(home);
        ASSERT_TRUE(program.start());
        const auto output = [&] { return readFile(program.outputFile()); };
        ASSERT_TRUE(program.waitForWindow()) << output();
        ASSERT_TRUE(testsupport::waitUntil([&] { return output().find("Skerrywatch started") != std::string::npos; },
                                           testsupport::kProgramStepBound))
            << output();
        EXPECT_FALSE(holdsOpen(program.pid(), home.logFile())) << "no file sink on the pipe";
        const auto exitCode = program.terminate();
        ASSERT_TRUE(exitCode.has_value());
        EXPECT_EQ(*exitCode, 0) << output();

        const std::string console = output();
        EXPECT_EQ(occurrences(console, warning + home.logFile().string() + "\n"), 1u) << console;
        EXPECT_EQ(occurrences(console, home.logFile().string()), 1u) << "one warning: " << console;
        EXPECT_NE(console.find("Skerrywatch stopped"), std::string::npos) << "the console sink kept working";
        EXPECT_TRUE(std::filesystem::is_fifo(home.logFile()));
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "a line went into the pipe";
            ::close(reader);
        }
    }
}

TEST(Startup, RunsRefusesASecondCopyAndQuitsCleanly) {
    TestHome home;
    seedLoopbackTarget(home);
    ProgramRunner first(home);
    ASSERT_TRUE(first.start("first.txt"));
    ASSERT_TRUE(first.waitForWindow()) << readFile(first.outputFile());
    const auto mainWindows = first.visibleWindows();
    EXPECT_EQ(trimmed(commandOutput("timeout 20 xdotool getwindowname " + mainWindows.front())), "Skerrywatch");
    ASSERT_TRUE(first.waitForLog("[INFO] Skerrywatch started"));

    ProgramRunner second(home);
    ASSERT_TRUE(second.start("second.txt"));
    ASSERT_TRUE(second.waitForLog(
        "[INFO] single instance: another Skerrywatch already holds the lock - aborting startup"));
    // The refused copy shows its message and nothing else, to its end.
    ASSERT_TRUE(second.waitForWindow()) << readFile(second.outputFile());
    const auto refusedWindows = second.visibleWindows();
    ASSERT_EQ(refusedWindows.size(), 1u);
    EXPECT_EQ(trimmed(commandOutput("timeout 20 xdotool getwindowname " + refusedWindows.front())), "Skerrywatch");
    // A key pressed before the message takes input is lost, so it is pressed again.
    std::optional<int> refusedExit;
    for (int press = 0; press < 6 && !refusedExit; ++press) {
        commandOutput("timeout 20 xdotool windowfocus --sync " + refusedWindows.front() + " key Return");
        refusedExit = second.waitForExit(10s);
    }
    ASSERT_TRUE(refusedExit.has_value()) << "the refused copy must end once its message is closed";
    EXPECT_NE(*refusedExit, 0);
    const std::string log = readFile(home.logFile());
    EXPECT_EQ(log.find("Skerrywatch started"), log.rfind("Skerrywatch started")) << "only the first copy started";

    EXPECT_EQ(::kill(first.pid(), 0), 0) << "the first copy keeps running";
    EXPECT_EQ(first.visibleWindows(), mainWindows);

    const auto exitCode = first.terminate();
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 0);
    EXPECT_NE(readFile(home.logFile()).find("[INFO] Skerrywatch stopped"), std::string::npos);
}

TEST(Startup, LockIsFreeAgainAfterTheFirstCopyEnds) {
    TestHome home;
    seedLoopbackTarget(home);
    {
        ProgramRunner first(home);
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(first.waitForLog("Skerrywatch started"));
        ::kill(first.pid(), SIGKILL);
        ASSERT_TRUE(first.waitForExit().has_value());
    }
    ProgramRunner next(home);
    ASSERT_TRUE(next.start("next.txt"));
    ASSERT_TRUE(next.waitForWindow());
    EXPECT_EQ(readFile(home.logFile()).find("aborting startup"), std::string::npos)
        << "a crashed copy must not keep the lock";
    EXPECT_EQ(next.terminate(), 0);
}

// The windows of the program other than the ones it showed before.
std::vector<std::string> newWindows(const ProgramRunner& program, const std::vector<std::string>& before) {
    std::vector<std::string> added;
    for (const std::string& window : program.visibleWindows())
        if (std::find(before.begin(), before.end(), window) == before.end()) added.push_back(window);
    return added;
}

TEST(Startup, ASignalDuringTheQuitQuestionEndsTheProgramCleanly) {
    for (int signalNumber : {SIGTERM, SIGINT}) {
        TestHome home;
        seedLoopbackTarget(home);
        ProgramRunner program(home);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForWindow()) << readFile(program.outputFile());
        ASSERT_TRUE(program.waitForLog("Skerrywatch started"));
        const auto mainWindows = program.visibleWindows();
        ASSERT_EQ(mainWindows.size(), 1u);
        ASSERT_TRUE(testsupport::requestWindowClose(mainWindows.front()));
        std::vector<std::string> question;
        ASSERT_TRUE(testsupport::waitUntil([&] { return !(question = newWindows(program, mainWindows)).empty(); },
                                           testsupport::kProgramStepBound))
            << "the quit question opens";
        EXPECT_EQ(trimmed(commandOutput("timeout 20 xdotool getwindowname " + question.front())), "Quit Skerrywatch");

        ::kill(program.pid(), signalNumber);
        const auto exitCode = program.waitForExit();
        ASSERT_TRUE(exitCode.has_value()) << "signal " << signalNumber;
        EXPECT_EQ(*exitCode, 0) << "signal " << signalNumber << ": " << readFile(program.outputFile());
        const std::string logged = readFile(home.logFile());
        EXPECT_NE(logged.find("Database closed"), std::string::npos) << logged;
        EXPECT_NE(logged.find("Skerrywatch stopped"), std::string::npos) << logged;
    }
}

TEST(Startup, ASignalWhileStartUpShowsItsMessageEndsItInOrder) {
    TestHome home;
    seedLoopbackTarget(home);
    ProgramRunner first(home);
    ASSERT_TRUE(first.start("first.txt"));
    ASSERT_TRUE(first.waitForLog("Skerrywatch started"));

    // The refused copy is still starting up while its message is open.
    ProgramRunner second(home);
    ASSERT_TRUE(second.start("second.txt"));
    ASSERT_TRUE(second.waitForWindow()) << readFile(second.outputFile());
    ::kill(second.pid(), SIGTERM);
    const auto refusedExit = second.waitForExit();
    ASSERT_TRUE(refusedExit.has_value());
    EXPECT_NE(*refusedExit, 128 + SIGTERM) << "ended by the signal itself instead of closing its message";
    EXPECT_EQ(first.terminate(), 0);
}

// SIGHUP, as a closed terminal or a logout sends it, quits as SIGTERM does: while the
// program runs, while it starts and while it brings an older database up to date.
TEST(Startup, AHangUpSignalQuitsCleanlyAtEveryStage) {
    const struct {
        const char* stage;
        const char* sendAt;  // the log text after which the signal is sent
        bool olderDatabase;
    } cases[] = {
        {"idle", "Skerrywatch started", false},
        {"start-up", "Database opened", false},
        {"migration", "Backfilling latest_scan_results from scan history", true},
    };
    for (const auto& c : cases) {
        TestHome home;
        seedLoopbackTarget(home);
        if (c.olderDatabase) {
            // A history without its derived tables, large enough that filling them takes a while.
            DatabaseManager database;
            ASSERT_TRUE(database.open(home.databaseFile().string()));
            ASSERT_TRUE(database.exec(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                "INSERT INTO scan_results (hostname, svc_name, protocol, port, status, latency_ms, scanned_at) "
                "SELECT '127.0.0.1', 'Closed port', 'TCP', 9, i % 4, i % 50, 1700000000 + i * 60 FROM n;"));
            ASSERT_TRUE(database.exec("DELETE FROM latest_scan_results; DELETE FROM scan_daily;"));
        }
        ProgramRunner program(home);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog(c.sendAt)) << c.stage << ": " << readFile(program.outputFile());
        ::kill(program.pid(), SIGHUP);
        const auto exitCode = program.waitForExit();
        ASSERT_TRUE(exitCode.has_value()) << c.stage;
        EXPECT_EQ(*exitCode, 0) << c.stage << ": " << readFile(program.outputFile());
        const std::string logged = readFile(home.logFile());
        EXPECT_NE(logged.find("Signal 1 received: quitting"), std::string::npos) << c.stage << ": " << logged;
        EXPECT_NE(logged.find("Database closed"), std::string::npos) << c.stage << ": " << logged;
        EXPECT_NE(logged.find("Skerrywatch stopped"), std::string::npos) << c.stage << ": " << logged;
        if (c.olderDatabase) {
            DatabaseManager database;
            ASSERT_TRUE(database.open(home.databaseFile().string()));
            EXPECT_FALSE(database.tableIsEmpty("scan_daily")) << "the migration was finished before the quit";
        }
    }
}

// The interface thread held still from outside (a tracer stops that one thread): the
// signal is still seen, and the process ends within the patience of 10 s, and at once
// at a second signal, with the database closed either way.
TEST(Startup, ASignalEndsTheProgramEvenWhenTheInterfaceThreadIsStuck) {
    for (const bool second : {false, true}) {
        TestHome home;
        seedLoopbackTarget(home);
        ProgramRunner program(home);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("Skerrywatch started")) << readFile(program.outputFile());
        if (::ptrace(PTRACE_SEIZE, program.pid(), nullptr, nullptr) != 0)
            GTEST_SKIP() << "this machine does not let a test hold a thread of its child: " << std::strerror(errno);
        ASSERT_EQ(::ptrace(PTRACE_INTERRUPT, program.pid(), nullptr, nullptr), 0);
        int stopped = 0;
        ASSERT_EQ(::waitpid(program.pid(), &stopped, __WALL), program.pid());
        ASSERT_TRUE(WIFSTOPPED(stopped));

        const auto sent = std::chrono::steady_clock::now();
        ::kill(program.pid(), SIGTERM);
        if (second) {
            ASSERT_TRUE(program.waitForLog("Signal 15 received: quitting"));
            ::kill(program.pid(), SIGINT);
        }
        const auto exitCode = program.waitForExit(30s);
        const auto took = std::chrono::steady_clock::now() - sent;
        ASSERT_TRUE(exitCode.has_value()) << "the program still runs";
        EXPECT_EQ(*exitCode, 128 + (second ? SIGINT : SIGTERM));
        EXPECT_LT(took, 11s);
        // The stopped thread may hold a lock the close needs; then the database is
        // left to the next start, as after a crash, and the log says so.
        const std::string logged = readFile(home.logFile());
        EXPECT_TRUE(logged.find("Database closed") != std::string::npos ||
                    logged.find("left to recover at the next start") != std::string::npos)
            << logged;
        EXPECT_NE(logged.find(second ? "Signal 2 received again: ending at once" : "did not begin within 10000 ms"),
                  std::string::npos)
            << logged;
    }
}

}  // namespace

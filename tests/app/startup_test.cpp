#include <gtest/gtest.h>
#include <algorithm>
#include <signal.h>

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
    // The refused copy shows its message and nothing else.
    ASSERT_TRUE(second.waitForWindow()) << readFile(second.outputFile());
    std::this_thread::sleep_for(300ms);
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

}  // namespace

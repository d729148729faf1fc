/*
 * Starts a headless copy and a copy with a window on the same home, in both orders, and checks
 * that the later one gives up while the earlier one runs on. prepare() has to fill the home before
 * either starts, and the first copy must have logged its start before the second is launched. The
 * refused window copy shows a message that has to be dismissed before it exits; the headless one
 * just prints and exits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "model/target.h"
#include "support/program_database.h"
#include "support/program_runner.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ProgramRunner;
using testsupport::readFile;
using testsupport::TestHome;

constexpr const char* kRefused = "[INFO] single instance: another Skerrywatch already holds the lock - aborting startup";

void prepare(const TestHome& home) {
    Target target;
    target.hostname = "127.0.0.1";
    target.services = {Service("Closed port", Protocol::TCP, 9)};
    ASSERT_TRUE(testsupport::prepareProgramDatabase(home, target));
}

void startHeadless(ProgramRunner& program) {
    // Without the display variables this copy cannot reach the screen, so a window that appears
    // later belongs to the other copy.
    program.setLauncher({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
    program.setArguments({"--headless"});
    ASSERT_TRUE(program.start("headless.txt"));
    ASSERT_TRUE(program.waitForLog("[INFO] Skerrywatch started without a window")) << readFile(program.outputFile());
}

TEST(HeadlessAndWindow, TheWindowRefusesToStartBesideAHeadlessCopy) {
    TestHome home;
    prepare(home);
    ProgramRunner headless(home);
    startHeadless(headless);

    ProgramRunner window(home);
    ASSERT_TRUE(window.start("window.txt"));
    ASSERT_TRUE(window.waitForLog(kRefused));
    ASSERT_TRUE(window.waitForWindow()) << readFile(window.outputFile());
    const auto message = window.visibleWindows();
    // The key press below goes to the first window found, so it must be the only one.
    ASSERT_EQ(message.size(), 1u) << "the message and nothing else";
    // A key pressed before the message takes input is lost, so it is pressed again.
    std::optional<int> refusedExit;
    // Up to six presses with ten seconds each for the exit. A press that works sets refusedExit
    // and ends the loop.
    for (int press = 0; press < 6 && !refusedExit; ++press) {
        testsupport::commandOutput("timeout 20 xdotool windowfocus --sync " + message.front() + " key Return");
        refusedExit = window.waitForExit(10s);
    }
    ASSERT_TRUE(refusedExit.has_value());
    EXPECT_NE(*refusedExit, 0);
    EXPECT_EQ(headless.terminate(), std::optional<int>(0)) << "the headless copy ran on";
}

TEST(HeadlessAndWindow, AHeadlessCopyRefusesToStartBesideTheWindow) {
    TestHome home;
    prepare(home);
    ProgramRunner window(home);
    ASSERT_TRUE(window.start("window.txt"));
    ASSERT_TRUE(window.waitForWindow()) << readFile(window.outputFile());
    // Waiting for the window alone is not enough: the log line shows that its start is complete
    // before the second copy tries.
    ASSERT_TRUE(window.waitForLog("[INFO] Skerrywatch started"));

    ProgramRunner headless(home);
    headless.setLauncher({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
    headless.setArguments({"--headless"});
    ASSERT_TRUE(headless.start("headless.txt"));
    const auto refused = headless.waitForExit();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, 1);
    EXPECT_NE(readFile(headless.outputFile()).find("Skerrywatch is already running."), std::string::npos);
    // A normal exit of the window copy shows that the refused start did not disturb it.
    EXPECT_EQ(window.terminate(), std::optional<int>(0));
}

}  // namespace

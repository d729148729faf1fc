/*
 * Runs the built program twice against one database file, first with the file read-only and then
 * writable again. The home folder with its one target is prepared first, because launcherFor hands
 * over to another user whatever lies in it at that moment. Each run is judged from outside, by the
 * rows in the file and the text in the log, which both runs share.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "net/loopback_servers.h"
#include "support/program_database.h"
#include "support/program_runner.h"
#include "support/row_count.h"
#include "support/shell_quote.h"

namespace {

using namespace std::chrono_literals;
using testsupport::readFile;

constexpr unsigned kNobody = 65534;

// Root may write any file, so as root the program runs as nobody, who owns the home.
std::string launcherFor(const testsupport::TestHome& home) {
    // Any other user is already bound by the file's mode, so the program is started directly. As
    // root, a failed change of owner gives an empty string, which the caller asserts against.
    if (::geteuid() != 0) return SW_BINARY_DIR "/skerrywatch";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.home()))
        if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return {};
    // The walk above visits what is inside the home but not the home folder itself.
    if (::chown(home.home().c_str(), kNobody, kNobody) != 0) return {};
    const auto script = home.home() / "as-nobody.sh";
    // Each exec replaces the process before it, so the process that was started becomes the
    // program, with no shell left in front of it.
    std::ofstream(script) << "#!/bin/sh\nexec setpriv --reuid=" << kNobody << " --regid=" << kNobody
                          << " --clear-groups " << testsupport::shellQuoted(SW_BINARY_DIR "/skerrywatch") << '\n';
    std::filesystem::permissions(script, std::filesystem::perms(0755));
    return script.string();
}

TEST(ReadOnlyProgram, DatabaseMadeWritableAgainRecordsAgain) {
    testsupport::TestHome home;
    probetest::UdpResponder responder("127.0.0.1", false, "pong");
    Target target;
    target.hostname = "127.0.0.1";
    target.scanPeriod = 1;
    target.services = {Service("udp", Protocol::UDP, responder.port(), false, 200)};
    ASSERT_TRUE(testsupport::prepareProgramDatabase(home, target));
    const std::string launcher = launcherFor(home);
    ASSERT_FALSE(launcher.empty());
    const auto stored = [&] { return testsupport::rowCount(home.databaseFile(), "scan_results"); };

    // The user made the file read-only; this run cannot record.
    std::filesystem::permissions(home.databaseFile(), std::filesystem::perms(0400));
    {
        testsupport::ProgramRunner program(home, launcher);
        ASSERT_TRUE(program.start("read-only.txt"));
        // A probe has finished by now, so the zero rows below mean that its result was not saved,
        // not that nothing was scanned.
        ASSERT_TRUE(program.waitForLog(" => status=0")) << readFile(program.outputFile());
        ASSERT_EQ(program.terminate(), 0);
    }
    EXPECT_EQ(stored(), 0);
    EXPECT_NE(readFile(home.logFile()).find("is read-only: scan results cannot be saved until it can be written"),
              std::string::npos);

    // The user gives the write permission back: the next run records again.
    std::filesystem::permissions(home.databaseFile(), std::filesystem::perms(0600));
    // The log is appended to, so its present length marks where the second run's lines begin.
    const std::size_t logBefore = readFile(home.logFile()).size();
    testsupport::ProgramRunner program(home, launcher);
    ASSERT_TRUE(program.start("writable.txt"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return stored() >= 3; }, 20s));
    ASSERT_EQ(program.terminate(), 0);
    const std::string secondRun = readFile(home.logFile()).substr(logBefore);
    EXPECT_EQ(secondRun.find("Save scan result"), std::string::npos) << secondRun.substr(0, 3000);
}

}  // namespace

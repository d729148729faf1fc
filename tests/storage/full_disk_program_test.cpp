#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/loopback_servers.h"
#include "support/program_database.h"
#include "support/program_runner.h"
#include "support/row_count.h"
#include "support/small_disk.h"

namespace {

using testsupport::readFile;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(FullDiskProgram, RecordingGoesOnOnceSpaceAllowsAndLosesOnlyWhatNeverFit) {
    testsupport::TestHome home;
    std::filesystem::create_directories(home.dataDir());
    testsupport::PrivateTmpfs tmpfs(home.dataDir(), "4m");
    if (!tmpfs.mounted()) GTEST_SKIP() << "no private tmpfs here: " << tmpfs.refusal();

    // Twenty answering UDP services probed every second: a steady stream of results.
    std::vector<std::unique_ptr<probetest::UdpResponder>> responders;
    Target target;
    target.hostname = "127.0.0.1";
    target.scanPeriod = 1;
    for (int i = 0; i < 20; ++i) {
        responders.push_back(std::make_unique<probetest::UdpResponder>("127.0.0.1", false, "pong"));
        target.services.emplace_back("udp-" + std::to_string(i), Protocol::UDP, responders.back()->port(), false, 200);
    }
    ASSERT_TRUE(testsupport::prepareProgramDatabase(home, target));

    testsupport::ProgramRunner program(home);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("Scan scheduler started with ")) << readFile(program.outputFile());
    const auto storedRows = [&] { return testsupport::rowCount(home.databaseFile(), "scan_results"); };
    // Finished probes only: one cut short by the quit is dropped, not recorded.
    const auto probesLogged = [&] { return occurrences(readFile(home.logFile()), " => status="); };
    ASSERT_TRUE(testsupport::waitUntil([&] { return storedRows() > 40; }, testsupport::kProgramStepBound));
    // Each phase lasts a number of probes rather than a time, as a busy machine probes
    // more slowly; the log is watched, not the database, whose readers hold back the
    // reuse of the write-ahead log.
    const auto probesAfter = [&](std::size_t before, std::size_t more) {
        return testsupport::waitUntil([&] { return probesLogged() >= before + more; }, testsupport::kProgramStepBound);
    };

    // The disk fills up for three passes: what is probed meanwhile may be lost.
    testsupport::DiskFiller filler(home.dataDir() / "filler");
    ASSERT_TRUE(filler.filledTheDisk());
    ASSERT_TRUE(probesAfter(probesLogged(), 60));

    // Half a megabyte comes free, far less than the write-ahead log had used before;
    // two passes later recording has gone on.
    ASSERT_TRUE(filler.release(512 * 1024));
    ASSERT_TRUE(probesAfter(probesLogged(), 40));
    const int rowsAtMark = storedRows();
    const std::size_t probesAtMark = probesLogged();
    const std::string logAtMark = readFile(home.logFile());
    ASSERT_GE(rowsAtMark, 0);

    ASSERT_TRUE(probesAfter(probesAtMark, 240)) << "too few probes to cycle the log through the free space";
    ASSERT_EQ(program.terminate(), 0);
    const std::string log = readFile(home.logFile());
    const int rowsAtEnd = storedRows();
    const std::size_t probesAtEnd = probesLogged();

    EXPECT_GT(probesAtEnd - probesAtMark, 150u) << "too few probes to cycle the log through the free space";
    EXPECT_GE(static_cast<std::size_t>(rowsAtEnd - rowsAtMark), probesAtEnd - probesAtMark);
    const std::string sinceMark = log.substr(std::min(logAtMark.size(), log.size()));
    EXPECT_EQ(occurrences(sinceMark, "Save scan result"), 0u);
}

}  // namespace

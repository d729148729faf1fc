#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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

// The real program with its data folder on a small tmpfs of the test's own, probing
// twenty answering UDP services every second: a steady stream of results. The log is
// on another file system.
class FullDiskProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(home.dataDir());
        tmpfs = std::make_unique<testsupport::PrivateTmpfs>(home.dataDir(), "4m");
        if (!tmpfs->mounted()) GTEST_SKIP() << "no private tmpfs here: " << tmpfs->refusal();
        Target target;
        target.hostname = "127.0.0.1";
        target.scanPeriod = 1;
        for (int i = 0; i < 20; ++i) {
            responders.push_back(std::make_unique<probetest::UdpResponder>("127.0.0.1", false, "pong"));
            target.services.emplace_back("udp-" + std::to_string(i), Protocol::UDP, responders.back()->port(), false,
                                         200);
        }
        ASSERT_TRUE(testsupport::prepareProgramDatabase(home, target));
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("Scan scheduler started with ")) << readFile(program.outputFile());
        ASSERT_TRUE(testsupport::waitUntil([&] { return storedRows() > 40; }, testsupport::kProgramStepBound));
    }

    int storedRows() const { return testsupport::rowCount(home.databaseFile(), "scan_results"); }
    // Finished probes only: one cut short by the quit is dropped, not recorded.
    std::size_t probesLogged() const { return occurrences(readFile(home.logFile()), " => status="); }

    testsupport::TestHome home;
    std::unique_ptr<testsupport::PrivateTmpfs> tmpfs;
    std::vector<std::unique_ptr<probetest::UdpResponder>> responders;
    testsupport::ProgramRunner program{home};
};

TEST_F(FullDiskProgram, RecordingGoesOnOnceSpaceAllowsAndLosesOnlyWhatNeverFit) {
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

// What is probed while the disk is full waits in memory and is stored once there is
// room again: every finished probe ends up in the history, and the failure is logged
// once, not once for every result.
TEST_F(FullDiskProgram, ResultsProbedWhileTheDiskIsFullAreAllStoredOnceThereIsRoom) {
    const auto failureLines = [&] { return occurrences(readFile(home.logFile()), "Scan results could not be saved: "); };

    const auto fullSince = std::chrono::steady_clock::now();
    auto filler = std::make_unique<testsupport::DiskFiller>(home.dataDir() / "filler");
    ASSERT_TRUE(filler->filledTheDisk());
    const std::size_t probesAtFull = probesLogged();
    // The program finds the disk full, and goes on probing for six passes.
    ASSERT_TRUE(testsupport::waitUntil([&] { return failureLines() > 0 && probesLogged() >= probesAtFull + 120; },
                                       testsupport::kProgramStepBound))
        << readFile(home.logFile());
    const auto fullFor = std::chrono::steady_clock::now() - fullSince;

    filler.reset();
    std::filesystem::remove(home.dataDir() / "filler");
    const std::size_t probesAtRoom = probesLogged();
    EXPECT_TRUE(program.waitForLog("Scan results are saved again")) << "the kept results are stored";
    ASSERT_TRUE(testsupport::waitUntil([&] { return probesLogged() >= probesAtRoom + 40; },
                                       testsupport::kProgramStepBound));
    ASSERT_EQ(program.terminate(), 0);

    const std::string log = readFile(home.logFile());
    // Every finished probe is in the history: those before the disk filled, those
    // kept while it was full and those after.
    EXPECT_EQ(storedRows(), static_cast<int>(probesLogged()));
    const auto minutesFull = std::chrono::duration_cast<std::chrono::minutes>(fullFor).count();
    EXPECT_GE(occurrences(log, "Scan results could not be saved: "), 1u);
    EXPECT_LE(occurrences(log, "Scan results could not be saved: "), static_cast<std::size_t>(1 + minutesFull));
    EXPECT_EQ(occurrences(log, "Save scan result"), 0u) << "no line for each result";
    EXPECT_EQ(occurrences(log, "are lost"), 0u);
    EXPECT_EQ(occurrences(log, "were dropped"), 0u);
}

}  // namespace

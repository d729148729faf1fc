/*
 * Feeds numbered results into a ResultWriter and checks what comes out at its two ends: the
 * batches passed to the callback and the rows in scan_results. The first test gives it no database
 * and looks only at how batches are cut. The fixture's tests store into a real database on a 2 MB
 * tmpfs, use up the remaining room with a filler file and give it back later. Since the callback
 * runs while the test goes on, the tests poll with waitUntil after adding instead of checking at
 * once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "scheduling/result_writer.h"
#include "storage/storage_test_support.h"
#include "support/log_capture.h"
#include "support/program_runner.h"
#include "support/small_disk.h"

namespace {

using namespace std::chrono_literals;

// The number doubles as the scan time, so a batch or a stored row can be traced to the add that
// made it.
ScanResult numbered(int i) {
    ScanResult result;
    result.hostname = "127.0.0.1";
    result.serviceName = "service " + std::to_string(i);
    result.scannedAt = i;
    return result;
}

// A full batch goes at once; only a batch that is not full waits out the gather
// time (here far longer than the test's bound), and stopping hands it on.
TEST(ResultWriter, FullBatchesGoAtOnceAndNoBatchExceedsTheLimit) {
    std::mutex mutex;
    std::vector<std::vector<std::int64_t>> batches;
    ResultWriter writer(
        nullptr,
        [&](std::vector<ScanResult>& batch) {
            std::vector<std::int64_t> times;
            for (const ScanResult& result : batch) times.push_back(result.scannedAt);
            std::lock_guard lock(mutex);
            batches.push_back(times);
        },
        ResultWriter::Limits{3, std::chrono::milliseconds(10min)});
    writer.start();
    for (int i = 0; i < 7; ++i) writer.add(numbered(i));
    const auto handedOn = [&] {
        std::lock_guard lock(mutex);
        return batches.size();
    };
    // With a limit of 3, results 0 to 2 and 3 to 5 fill two batches, while 6 is left waiting until
    // stop.
    EXPECT_TRUE(testsupport::waitUntil([&] { return handedOn() >= 2; }, 60s));
    writer.stop();
    // Reads batches without the mutex, which relies on stop having ended the callbacks.
    EXPECT_EQ(batches, (std::vector<std::vector<std::int64_t>>{{0, 1, 2}, {3, 4, 5}, {6}}));
}

// A real database on a small disk that fills up while results come in.
class FullDiskWriter : public ::testing::Test {
protected:
    // The tmpfs must be mounted before the database is opened, or the file would land on the
    // ordinary disk and never run out of room.
    void SetUp() override {
        tmpfs = std::make_unique<testsupport::PrivateTmpfs>(folder.path(), "2m");
        if (!tmpfs->mounted()) GTEST_SKIP() << "no private tmpfs here: " << tmpfs->refusal();
        database = std::make_shared<DatabaseManager>();
        ASSERT_TRUE(database->open(databasePath().string()));
        ASSERT_TRUE(database->migrate());
    }
    std::filesystem::path databasePath() const { return folder.path() / "skerrywatch.db"; }
    // Sorted by row id, not by scan time, so a comparison with range also checks the order in
    // which the rows were inserted.
    std::vector<std::int64_t> storedTimes() {
        std::vector<std::int64_t> times;
        for (const auto& row : storagetest::RawDatabase(databasePath()).rows("SELECT scanned_at FROM scan_results ORDER BY id"))
            times.push_back(std::stoll(row[0]));
        return times;
    }
    std::unique_ptr<ResultWriter> writer(std::size_t keepLimit) {
        auto made = std::make_unique<ResultWriter>(
            database, [this](std::vector<ScanResult>& batch) { handedOn += batch.size(); },
            ResultWriter::Limits{10, 10ms, keepLimit, 200ms, 60s});
        made->start();
        return made;
    }
    static std::vector<std::int64_t> range(std::int64_t first, std::int64_t count) {
        std::vector<std::int64_t> times(static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) times[static_cast<std::size_t>(i)] = first + i;
        return times;
    }

    // Members are destroyed in reverse order, so the fixture lets go of the database before the
    // mount, and of the mount before its folder.
    testsupport::TempDir folder;
    std::unique_ptr<testsupport::PrivateTmpfs> tmpfs;
    std::shared_ptr<DatabaseManager> database;
    // Atomic because the callback adds to it while the test body polls it.
    std::atomic<std::size_t> handedOn{0};
};

TEST_F(FullDiskWriter, ResultsKeptWhileTheDiskIsFullAreStoredInOrderOnceThereIsRoom) {
    auto recording = writer(1000);
    auto filler = std::make_unique<testsupport::DiskFiller>(folder.path() / "filler");
    ASSERT_TRUE(filler->filledTheDisk());
    testsupport::LogCapture::process().clear();
    for (int i = 0; i < 300; ++i) recording->add(numbered(1000 + i));
    ASSERT_TRUE(testsupport::waitUntil([&] { return handedOn == 300; }, 60s)) << "the view gets them all the same";
    EXPECT_TRUE(testsupport::waitUntil([&] { return recording->unsaved() == 300; }, 60s))
        << recording->unsaved() << ": the kept ones count as unsaved";
    // Thirty batches failed meanwhile; the log has one line about them.
    EXPECT_EQ(testsupport::LogCapture::process().count("Scan results could not be saved"), 1u);
    EXPECT_EQ(testsupport::LogCapture::process().count("Save scan result"), 0u);

    // Far more than the 2 MB disk holds, so the filler's size sets no limit on the room asked for.
    ASSERT_TRUE(filler->release(1 << 30));
    ASSERT_TRUE(testsupport::waitUntil([&] { return storedTimes().size() == 300; }, 60s)) << storedTimes().size();
    EXPECT_EQ(storedTimes(), range(1000, 300));
    EXPECT_TRUE(testsupport::waitUntil([&] { return recording->unsaved() == 0; }, 60s)) << recording->unsaved();
    recording->add(numbered(1300));
    recording->stop();
    // No polling here: stop has to store result 1300 before it returns.
    EXPECT_EQ(storedTimes(), range(1000, 301));
    EXPECT_EQ(testsupport::LogCapture::process().count("of the oldest unsaved scan results were dropped"), 0u);
}

// Of 250 results with a limit of 100, 0 to 149 are dropped and 150 to 249 stored. The callback
// still gets all 250, as the limit concerns only storing.
TEST_F(FullDiskWriter, BeyondItsLimitTheOldestAreDroppedAndAQuitSaysHowManyAreLost) {
    auto recording = writer(100);
    auto filler = std::make_unique<testsupport::DiskFiller>(folder.path() / "filler");
    ASSERT_TRUE(filler->filledTheDisk());
    testsupport::LogCapture::process().clear();
    for (int i = 0; i < 250; ++i) recording->add(numbered(i));
    ASSERT_TRUE(testsupport::waitUntil([&] { return handedOn == 250; }, 60s));
    // Room comes only after all 250 were handed on; given earlier, some of the oldest could be
    // stored before the limit was reached.
    ASSERT_TRUE(filler->release(1 << 30));
    ASSERT_TRUE(testsupport::waitUntil([&] { return storedTimes().size() == 100; }, 60s)) << storedTimes().size();
    EXPECT_EQ(storedTimes(), range(150, 100)) << "the newest are kept";
    EXPECT_TRUE(testsupport::LogCapture::process().contains(
        "150 of the oldest unsaved scan results were dropped to keep the newest 100"));

    filler = std::make_unique<testsupport::DiskFiller>(folder.path() / "filler");
    ASSERT_TRUE(filler->filledTheDisk());
    // Thirty stay below the limit of 100, so none is dropped and the closing message counts them
    // all. handedOn runs on from 250, hence 280.
    for (int i = 0; i < 30; ++i) recording->add(numbered(500 + i));
    ASSERT_TRUE(testsupport::waitUntil([&] { return handedOn == 280; }, 60s));
    recording->stop();
    EXPECT_TRUE(testsupport::LogCapture::process().contains("30 scan results could not be saved before the end and are lost"));
}

}  // namespace

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "storage_test_support.h"
#include "support/small_disk.h"

namespace {

using namespace storagetest;

constexpr std::int64_t kToday = 20000 * 86400;

// Opens the database and records 100 results while a reader holds the log back, as a
// backup tool would, so that the log grows and is not started over. With free pages
// left inside the file, a checkpoint then needs no room beyond it.
void recordWithTheLogHeldBack(DatabaseManager& db, const std::filesystem::path& path, bool freePagesInTheFile) {
    ASSERT_TRUE(db.open(path.string()));
    ASSERT_TRUE(db.migrate());
    if (freePagesInTheFile) {
        ASSERT_TRUE(db.exec("CREATE TABLE scratch (b BLOB); INSERT INTO scratch VALUES (zeroblob(300000)); "
                            "DROP TABLE scratch; PRAGMA wal_checkpoint(TRUNCATE);"));
    }
    RawDatabase reader(path);
    reader.exec("BEGIN; SELECT COUNT(*) FROM scan_results;");
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(db.saveScanResult(result("host", "Web", ProbeStatus::Available, 5, kToday + i)));
    reader.exec("COMMIT;");
}

TEST(FullDisk, ResultIsStoredAfterACheckpointWhenTheLogCannotGrow) {
    testsupport::TempDir folder;
    testsupport::PrivateTmpfs tmpfs(folder.path(), "2m");
    if (!tmpfs.mounted()) GTEST_SKIP() << "no private tmpfs here: " << tmpfs.refusal();
    const auto path = folder.path() / "skerrywatch.db";
    DatabaseManager db;
    recordWithTheLogHeldBack(db, path, true);
    if (HasFatalFailure()) return;
    testsupport::DiskFiller filler(folder.path() / "filler");
    ASSERT_TRUE(filler.filledTheDisk());

    LogCapture::process().clear();
    EXPECT_TRUE(db.saveScanResult(result("host", "Web", ProbeStatus::Available, 5, kToday + 100)));
    EXPECT_FALSE(LogCapture::process().contains("Save scan result"));
    EXPECT_EQ(LogCapture::process().count("The disk holding the database is full"), 1u);
    db.close();
    filler.release(1 << 20);
    EXPECT_EQ(RawDatabase(path).number("SELECT COUNT(*) FROM scan_results;"), 101);
}

// A batch that the full disk refuses is tried once more after a checkpoint, which
// lets the log start over inside its own file. Where the checkpoint finds no free
// pages to copy the log into, the batch is refused whole, with its reason and without
// being split into single saves, and the same batch goes in once there is room. Either
// way every result ends up stored exactly once.
TEST(FullDisk, ABatchIsStoredAfterACheckpointOrRefusedWholeUntilThereIsRoom) {
    const struct {
        const char* name;
        bool freePagesInTheFile;
        std::size_t savedOnTheFullDisk;
    } cases[] = {
        {"free pages in the file", true, 50},
        {"no free pages in the file", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir folder;
        testsupport::PrivateTmpfs tmpfs(folder.path(), "2m");
        if (!tmpfs.mounted()) GTEST_SKIP() << "no private tmpfs here: " << tmpfs.refusal();
        const auto path = folder.path() / "skerrywatch.db";
        DatabaseManager db;
        recordWithTheLogHeldBack(db, path, c.freePagesInTheFile);
        if (HasFatalFailure()) return;
        std::vector<ScanResult> batch;
        for (int i = 100; i < 150; ++i)
            batch.push_back(result("host-" + std::to_string(i), "Web", ProbeStatus::Available, 5, kToday + i));
        testsupport::DiskFiller filler(folder.path() / "filler");
        ASSERT_TRUE(filler.filledTheDisk());

        LogCapture::process().clear();
        std::string failure;
        EXPECT_EQ(db.saveScanResults(batch, &failure), c.savedOnTheFullDisk);
        EXPECT_EQ(failure.empty(), c.savedOnTheFullDisk == batch.size()) << failure;
        EXPECT_FALSE(LogCapture::process().contains("Save scan result")) << "the batch is not split up";

        ASSERT_TRUE(filler.release(1 << 20));
        if (c.savedOnTheFullDisk == 0) {
            failure.clear();
            EXPECT_EQ(db.saveScanResults(batch, &failure), batch.size()) << failure;
        }
        db.close();
        RawDatabase stored(path);
        EXPECT_EQ(stored.number("SELECT COUNT(*) FROM scan_results;"), 150);
        EXPECT_EQ(stored.number("SELECT COUNT(DISTINCT scanned_at) FROM scan_results;"), 150);
        EXPECT_EQ(stored.number("SELECT MIN(scanned_at) FROM scan_results;"), kToday);
        EXPECT_EQ(stored.number("SELECT MAX(scanned_at) FROM scan_results;"), kToday + 149);
        EXPECT_EQ(stored.number("SELECT COUNT(*) FROM latest_scan_results;"), 51);
        EXPECT_EQ(stored.number("SELECT SUM(total) FROM scan_daily;"), 150);
    }
}

}  // namespace

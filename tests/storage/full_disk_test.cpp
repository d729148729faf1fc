#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "storage_test_support.h"
#include "support/small_disk.h"

namespace {

using namespace storagetest;

constexpr std::int64_t kToday = 20000 * 86400;

TEST(FullDisk, ResultIsStoredAfterACheckpointWhenTheLogCannotGrow) {
    testsupport::TempDir folder;
    testsupport::PrivateTmpfs tmpfs(folder.path(), "2m");
    if (!tmpfs.mounted()) GTEST_SKIP() << "no private tmpfs here: " << tmpfs.refusal();
    const auto path = folder.path() / "skerrywatch.db";
    DatabaseManager db;
    ASSERT_TRUE(db.open(path.string()));
    ASSERT_TRUE(db.migrate());
    // Free pages inside the file, so a checkpoint needs no room beyond it.
    ASSERT_TRUE(db.exec("CREATE TABLE scratch (b BLOB); INSERT INTO scratch VALUES (zeroblob(300000)); "
                        "DROP TABLE scratch; PRAGMA wal_checkpoint(TRUNCATE);"));

    {
        // A reader holds the log back, as a backup tool would, so it only grows.
        RawDatabase reader(path);
        reader.exec("BEGIN; SELECT COUNT(*) FROM scan_results;");
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(db.saveScanResult(result("host", "Web", ProbeStatus::Available, 5, kToday + i)));
        reader.exec("COMMIT;");
    }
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

}  // namespace

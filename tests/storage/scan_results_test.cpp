/*
 * Checks how scan results are recorded: each goes into the history, the latest row of its service
 * and the totals of its day, all three or none. The tests save through DatabaseManager, singly or
 * in batches, and read the tables through a RawDatabase, a connection of its own on the same file.
 * Triggers made through that second connection force a chosen write to fail. Another group
 * measures the write-ahead log by its file size to see when it is copied back, and the last test
 * follows a certificate's end through several results.
 */
#include <atomic>
#include <thread>

#include "model/certificate_expiry.h"
#include "storage_test_support.h"
#include "support/descriptors_used_up.h"

namespace {

using namespace storagetest;

using RecordingTest = StorageTest;

constexpr std::int64_t kDay = 86400;
// Midnight at the start of day 20000, so a result less than 86400 seconds later belongs to the
// scan_daily row with day = 20000.
constexpr std::int64_t kToday = 20000 * kDay;

// total, available, timeouts, refused, errors, lat_min, lat_max, lat_sum, lat_count,
// last_available_at, last_scanned_at of one day.
std::vector<std::string> dailyRow(RawDatabase& raw, std::int64_t day) {
    const auto rows = raw.rows(
        "SELECT total, available, timeouts, refused, errors, lat_min, lat_max, lat_sum, lat_count, "
        "last_available_at, last_scanned_at FROM scan_daily WHERE hostname = 'host' AND svc_name = 'Web' AND day = " +
        std::to_string(day) + ";");
    // A day without a row gives an empty vector, which then differs from the expected values in a
    // comparison instead of front() being called on nothing.
    return rows.empty() ? std::vector<std::string>{} : rows.front();
}

std::string t(std::int64_t value) { return std::to_string(value); }

TEST_F(RecordingTest, OneResultWritesHistoryLatestAndTheDay) {
    ScanResult first = result("host", "Web", ProbeStatus::Available, 35, kToday + 100);
    first.details = "HTTP 200";
    ASSERT_TRUE(db->saveScanResult(first));
    RawDatabase raw(path());
    EXPECT_EQ(raw.rows("SELECT hostname, svc_name, protocol, port, status, latency_ms, scanned_at, details "
                       "FROM scan_results;"),
              (std::vector<std::vector<std::string>>{{"host", "Web", "TCP", "80", "0", "35", t(kToday + 100), "HTTP 200"}}));
    EXPECT_EQ(raw.rows("SELECT * FROM latest_scan_results;"),
              (std::vector<std::vector<std::string>>{
                  {"host", "Web", "TCP", "80", "0", "35", t(kToday + 100), "HTTP 200", "", "NULL"}}));
    // One measured latency of 35 is the smallest, the largest and the sum at once, with a count of
    // 1.
    EXPECT_EQ(dailyRow(raw, 20000),
              (std::vector<std::string>{"1", "1", "0", "0", "0", "35", "35", "35", "1", t(kToday + 100), t(kToday + 100)}));
}

TEST_F(RecordingTest, DailyRowAddsUpStatusesAndOnlyMeasuredLatencies) {
    // Each step holds the whole row as it stands after that result, so the steps build on each
    // other and their order matters. A latency of -1 counts as not measured, but 0 is a
    // measurement: the last step lowers the minimum to 0 and raises the count to 3 while the sum
    // stays 85. The 12 of the refused result enters nothing, because only available results add
    // latency. The result at +5 arrives late: it adds to the counts and makes the sum 35 + 50 =
    // 85, but neither of the two last times moves back.
    const struct {
        ProbeStatus status;
        std::int64_t latency;
        std::int64_t at;
        std::vector<std::string> day;
    } steps[] = {
        {ProbeStatus::Available, -1, kToday + 10, {"1", "1", "0", "0", "0", "NULL", "NULL", "0", "0", t(kToday + 10), t(kToday + 10)}},
        {ProbeStatus::Available, 35, kToday + 20, {"2", "2", "0", "0", "0", "35", "35", "35", "1", t(kToday + 20), t(kToday + 20)}},
        {ProbeStatus::Timeout, -1, kToday + 30, {"3", "2", "1", "0", "0", "35", "35", "35", "1", t(kToday + 20), t(kToday + 30)}},
        {ProbeStatus::Refused, 12, kToday + 40, {"4", "2", "1", "1", "0", "35", "35", "35", "1", t(kToday + 20), t(kToday + 40)}},
        {ProbeStatus::Available, 50, kToday + 5, {"5", "3", "1", "1", "0", "35", "50", "85", "2", t(kToday + 20), t(kToday + 40)}},
        {ProbeStatus::Error, -1, kToday + 50, {"6", "3", "1", "1", "1", "35", "50", "85", "2", t(kToday + 20), t(kToday + 50)}},
        {ProbeStatus::Available, 0, kToday + 60, {"7", "4", "1", "1", "1", "0", "50", "85", "3", t(kToday + 60), t(kToday + 60)}},
    };
    RawDatabase raw(path());
    for (const auto& step : steps) {
        ASSERT_TRUE(db->saveScanResult(result("host", "Web", step.status, step.latency, step.at)));
        EXPECT_EQ(dailyRow(raw, 20000), step.day) << "after the result at " << step.at;
    }
}

TEST_F(RecordingTest, LateResultDoesNotOverwriteTheLatestButSameTimeDoes) {
    ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 10, 2000)));
    // This result is older than the stored one. It still belongs in the history and in the day's
    // total, and only the latest row has to ignore it.
    ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Timeout, -1, 1000)));
    RawDatabase raw(path());
    const std::string latest = "SELECT status, scanned_at FROM latest_scan_results;";
    EXPECT_EQ(raw.rows(latest), (std::vector<std::vector<std::string>>{{"0", "2000"}}));
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM scan_results;"), 2);
    // Both times, 1000 and 2000, lie in day 0, so there is a single row and its total is 2.
    EXPECT_EQ(raw.number("SELECT total FROM scan_daily;"), 2);

    // At an equal time the result saved last wins, so the status goes from 0 to 2 while the time
    // stays 2000.
    ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Refused, -1, 2000)));
    EXPECT_EQ(raw.rows(latest), (std::vector<std::vector<std::string>>{{"2", "2000"}}));
}

TEST_F(RecordingTest, ANewerResultReplacesEveryFieldOfTheLatestRow) {
    const auto withDetails = [](ScanResult r, const std::string& details) {
        r.details = details;
        return r;
    };
    // Protocol, port, status, latency and details differ from step to step, so a column left out
    // of the update would show its old value. The last result has no details, and the text of the
    // one before must not remain.
    const struct {
        ScanResult result;
        std::vector<std::string> latest;
    } steps[] = {
        {withDetails(result("host", "Web", ProbeStatus::Available, 12, 2000, Protocol::HTTP, 80), "HTTP 200"),
         {"HTTP", "80", "0", "12", "2000", "HTTP 200"}},
        {withDetails(result("host", "Web", ProbeStatus::Refused, -1, 2060, Protocol::HTTPS, 443), "connection refused"),
         {"HTTPS", "443", "2", "-1", "2060", "connection refused"}},
        {result("host", "Web", ProbeStatus::Timeout, -1, 2120, Protocol::TCP, 8080),
         {"TCP", "8080", "1", "-1", "2120", ""}},
    };
    RawDatabase raw(path());
    for (const auto& step : steps) {
        ASSERT_TRUE(db->saveScanResult(step.result));
        EXPECT_EQ(raw.rows("SELECT protocol, port, status, latency_ms, scanned_at, details FROM latest_scan_results;"),
                  std::vector<std::vector<std::string>>{step.latest})
            << "after the result at " << step.result.scannedAt;
    }
}

TEST_F(RecordingTest, DayBoundaryFallsOnWholeMultiplesOf86400) {
    // The day is the time divided by 86400 and rounded down: 86399 gives day 0 and 86400 gives day
    // 1.
    ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 1, 86399)));
    ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 1, 86400)));
    RawDatabase raw(path());
    EXPECT_EQ(raw.rows("SELECT day, total FROM scan_daily ORDER BY day;"),
              (std::vector<std::vector<std::string>>{{"0", "1"}, {"1", "1"}}));
}

TEST_F(RecordingTest, AFailingWriteLeavesNoneOfTheThree) {
    RawDatabase raw(path());
    // The trigger refuses only the daily row of the service "bad"; its history and latest rows
    // would be accepted by themselves.
    raw.exec("CREATE TRIGGER refuse_day BEFORE INSERT ON scan_daily WHEN NEW.svc_name = 'bad' "
             "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    EXPECT_FALSE(db->saveScanResult(result("host", "bad", ProbeStatus::Available, 1, 100)));
    EXPECT_TRUE(logs().contains("[ERROR] Save scan result (rollup upsert) failed: refused by test"));
    // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
    EXPECT_EQ(raw.number("SELECT (SELECT COUNT(*) FROM scan_results) + (SELECT COUNT(*) FROM latest_scan_results) + "
                         "(SELECT COUNT(*) FROM scan_daily);"),
              0);
    // The failed save must not leave a transaction open, or the next one could not be recorded.
    EXPECT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 1, 100)));
}

TEST_F(RecordingTest, ABatchIsOneTransactionWithTheSameRowsAsOneByOne) {
    std::vector<ScanResult> batch;
    // The 30 results mix two services and four statuses, and only the available ones carry a
    // latency. They also cross midnight: number 21 is at 84000 seconds and number 22 at 88000, so
    // the totals fall on two days.
    for (int i = 0; i < 30; ++i)
        batch.push_back(result("host", i % 3 ? "Web" : "Ping", static_cast<ProbeStatus>(i % 4), i % 4 ? -1 : 10 + i,
                               kToday + i * 4000));
    ASSERT_EQ(db->saveScanResults(batch), batch.size());
    EXPECT_EQ(db->saveScanResults({}), 0u);

    DatabaseManager single;
    ASSERT_TRUE(single.open((folder.path() / "single.db").string()));
    ASSERT_TRUE(single.migrate());
    // The same results in the same order go one at a time into a second file, which serves as the
    // expected state.
    for (const ScanResult& r : batch) ASSERT_TRUE(single.saveScanResult(r));
    single.close();
    RawDatabase batched(path());
    RawDatabase oneByOne(folder.path() / "single.db");
    // Comparing the history with its ids also shows that the batch was written in the order given.
    for (const char* query : {"SELECT * FROM scan_results ORDER BY id;", "SELECT * FROM latest_scan_results ORDER BY 1, 2;",
                              "SELECT * FROM scan_daily ORDER BY 1, 2, 3;"})
        EXPECT_EQ(batched.rows(query), oneByOne.rows(query)) << query;
}

TEST_F(RecordingTest, AResultThatFailsInABatchCostsNoOtherResultItsRows) {
    RawDatabase raw(path());
    // Number 6 of the 10 results fails at its latest row, after others of the same batch were
    // accepted.
    raw.exec("CREATE TRIGGER refuse_host BEFORE INSERT ON latest_scan_results WHEN NEW.hostname = 'poison' "
             "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    std::vector<ScanResult> batch;
    for (int i = 0; i < 10; ++i)
        batch.push_back(result(i == 6 ? "poison" : "host-" + std::to_string(i), "Web", ProbeStatus::Available, 5,
                               kToday + i));
    // The refused batch is rolled back and its results are saved one by one, so 9 of 10 are
    // counted. Had the rows of the first attempt stayed, the history would hold more than the 9
    // rows expected below.
    EXPECT_EQ(db->saveScanResults(batch), 9u);
    EXPECT_TRUE(logs().contains("[WARN] Save scan results (latest upsert) failed: refused by test; saving the 10 "
                                "results one by one"));
    EXPECT_EQ(logs().count("[ERROR] Save scan result (latest upsert) failed: refused by test"), 1u);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM scan_results WHERE hostname LIKE 'host-%';"), 9);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM latest_scan_results;"), 9);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM scan_daily;"), 9);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM scan_results WHERE hostname = 'poison';"), 0);
}

TEST_F(RecordingTest, TheWriteAheadLogIsCopiedBackAsResultsAreRecordedSoItStaysSmall) {
    for (int round = 0; round < 60; ++round) {
        std::vector<ScanResult> batch;
        for (int i = 0; i < 100; ++i)
            batch.push_back(result("host-" + std::to_string(i), "Web", ProbeStatus::Available, 5, kToday + round));
        ASSERT_EQ(db->saveScanResults(batch), batch.size());
    }
    ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 5, kToday)));
    // 6,001 results write some 35 MB of log pages; the log is reused from its start.
    EXPECT_LT(std::filesystem::file_size(path().string() + "-wal"), 4u << 20);
    RawDatabase raw(path());
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM scan_results;"), 6001);
}

// One result for each of 100 hosts, `round` seconds into the day.
std::vector<ScanResult> batchOf(int round) {
    std::vector<ScanResult> batch;
    // Every round names the same 100 hosts, so the latest table stays at 100 rows while the
    // history gains 100.
    for (int i = 0; i < 100; ++i)
        batch.push_back(result("host-" + std::to_string(i), "Web", ProbeStatus::Available, 5, kToday + round));
    return batch;
}

// A frame of the write-ahead log is a 1 KiB page and its 24-byte header; the file
// starts with a 32-byte header.
constexpr std::uintmax_t kFrame = 1024 + 24;

// The largest the log grew over 60 batches of 100, and the most frames one batch
// wrote into an empty log afterwards (a batch writes more pages as the history grows;
// the last ones are the largest).
struct LogGrowth {
    std::uintmax_t largest = 0;
    std::uintmax_t batchFrames = 0;
};
LogGrowth logGrowthOverSixtyBatches(DatabaseManager& db, const std::filesystem::path& path) {
    const auto walSize = [&] { return std::filesystem::file_size(path.string() + "-wal"); };
    LogGrowth growth;
    for (int round = 0; round < 60; ++round) {
        EXPECT_EQ(db.saveScanResults(batchOf(round)), 100u);
        // The file keeps its size when the log is reused from its start, so the largest size has
        // to be noted along the way and shows how far the log reached.
        growth.largest = std::max(growth.largest, walSize());
    }
    for (int round = 60; round < 63; ++round) {
        // TRUNCATE copies the log back and cuts its file to zero bytes, so what the next batch
        // leaves there is its own frames and the file header. A size of 20992 bytes, for example,
        // gives (20992 - 32) / 1048 = 20 frames.
        RawDatabase(path).exec("PRAGMA wal_checkpoint(TRUNCATE);");
        EXPECT_EQ(walSize(), 0u);
        EXPECT_EQ(db.saveScanResults(batchOf(round)), 100u);
        growth.batchFrames = std::max(growth.batchFrames, (walSize() - 32) / kFrame);
    }
    return growth;
}

// The log never grows past 256 pages and the batch that crossed the mark, and it does
// reach the mark: copied back after every batch it would cost a checkpoint a commit.
void expectCopiedBackAtTheMark(const LogGrowth& growth) {
    // With no frames measured for a batch, the upper limit below would shrink to the mark itself
    // and mean nothing.
    ASSERT_GT(growth.batchFrames, 0u);
    // The mark is checked after a batch is in, so the log may pass it by one batch. At 40 frames a
    // batch the limit is 32 + 296 * 1048 = 310240 bytes, and the lower one is 32 + 256 * 1048 =
    // 268320.
    EXPECT_LE(growth.largest, 32 + (256 + growth.batchFrames) * kFrame) << growth.batchFrames << " frames a batch";
    EXPECT_GE(growth.largest, 32 + 256 * kFrame) << growth.batchFrames << " frames a batch";
}

// The log is copied back once it holds 256 pages.
TEST_F(RecordingTest, TheWriteAheadLogIsCopiedBackAtTwoHundredAndFiftySixPages) {
    expectCopiedBackAtTheMark(logGrowthOverSixtyBatches(*db, path()));
}

// With just the descriptors the recording connection needs, the checkpoint connection
// cannot open. Recording goes on, that is said once, and SQLite's own checkpoint takes
// over at the same 256 pages (at its default of 1000 pages the log grows to some 1200).
TEST_F(RecordingTest, WithoutItsCheckpointConnectionTheLogIsStillCopiedBackAtTwoHundredAndFiftySixPages) {
    db->close();
    int spare = 0;
    // The count of spare descriptors rises until the open succeeds, so the first success has
    // enough for the main connection and too few for the second one. The object that takes the
    // descriptors ends with each round, also on break, so the batches and the extra connections
    // below have descriptors again.
    for (; spare < 32; ++spare) {
        const testsupport::DescriptorsUsedUp taken(spare);
        if (db->open(path().string())) break;
    }
    ASSERT_TRUE(db->isOpen()) << "the database did not open with up to 32 descriptors";
    EXPECT_EQ(logs().count("Database checkpoints run on the main connection"), 1u) << spare << " descriptors";

    expectCopiedBackAtTheMark(logGrowthOverSixtyBatches(*db, path()));
    // The helper saves 60 batches to find the largest size and 3 more to measure a batch, 63 * 100
    // results in all.
    EXPECT_EQ(RawDatabase(path()).number("SELECT COUNT(*) FROM scan_results;"), 6300);
    EXPECT_EQ(logs().count("Database checkpoints run on the main connection"), 1u);
}

// A reader in the middle of a transaction keeps the log from being copied back past
// what it reads: the log grows, results are still recorded and the reader keeps
// seeing what it saw. Once it ends, the next batch copies the log back after all and
// the one after that starts the log over.
TEST_F(RecordingTest, AReaderHoldsTheLogBackAndTheCopyFollowsOnceItEnds) {
    const auto walSize = [this] { return std::filesystem::file_size(path().string() + "-wal"); };
    RawDatabase reader(path());
    reader.exec("BEGIN;");
    // A plain BEGIN takes no snapshot in SQLite; the first read does. Without this query before
    // the batches the reader would hold nothing back.
    const long long seen = reader.number("SELECT COUNT(*) FROM scan_results;");
    std::uintmax_t batchFrames = 0;
    for (int round = 0; round < 30; ++round) {
        const auto before = walSize();
        ASSERT_EQ(db->saveScanResults(batchOf(round)), 100u);
        // While the reader holds the log it can only grow at its end, so the difference in size is
        // what this batch wrote.
        batchFrames = std::max(batchFrames, (walSize() - before) / kFrame);
    }
    EXPECT_EQ(reader.number("SELECT COUNT(*) FROM scan_results;"), seen);
    const auto heldBack = walSize();
    // Twice the usual limit leaves no doubt that the log was held: at 40 frames a batch that is
    // 620448 bytes, where an ordinary log stops at 310240.
    ASSERT_GT(heldBack, 32 + 2 * (256 + batchFrames) * kFrame) << "the reader holds the log back";

    reader.exec("COMMIT;");
    ASSERT_EQ(db->saveScanResults(batchOf(30)), 100u);
    ASSERT_EQ(db->saveScanResults(batchOf(31)), 100u);
    // SQLite leaves the file at its size when a log starts over, unless it is told to cut it. This
    // comparison therefore needs the file itself to become shorter.
    EXPECT_LT(walSize(), heldBack) << "the log starts over instead of growing";
    // The frames in the log now, as a checkpoint reports them before it copies any.
    const auto checkpoint = RawDatabase(path()).rows("PRAGMA wal_checkpoint(PASSIVE);");
    ASSERT_EQ(checkpoint.size(), 1u);
    // The row holds a busy flag, the frames in the log and the frames copied, so column 1 is the
    // length of the log. The file size would not do here, since it can include old frames behind
    // the ones in use.
    EXPECT_LE(std::stoull(checkpoint[0][1]), 256 + batchFrames) << batchFrames << " frames a batch";
    // Batches 0 to 31 make 32 * 100 = 3200 results on top of those the reader saw at the start.
    EXPECT_EQ(RawDatabase(path()).number("SELECT COUNT(*) FROM scan_results;"), seen + 3200);
}

TEST_F(RecordingTest, MissingTableIsReportedWithThePrepareLabel) {
    RawDatabase raw(path());
    // The table disappears behind the back of the open connection, so the statement for it cannot
    // be prepared. The history row must not remain without its latest row.
    raw.exec("DROP TABLE latest_scan_results;");
    EXPECT_FALSE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 1, 100)));
    EXPECT_TRUE(logs().contains("[ERROR] Save scan result (latest upsert prepare) failed: no such table"));
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM scan_results;"), 0);
}

TEST_F(RecordingTest, SixteenThreadsAtOnceLoseNothing) {
    constexpr int kThreads = 16;
    constexpr int kPerThread = 100;
    std::vector<std::thread> workers;
    std::atomic<int> failures{0};
    for (int w = 0; w < kThreads; ++w) {
        // The worker number is captured by value, because the loop goes on changing w while the
        // threads already run. The counter is shared by reference and is atomic for that reason.
        workers.emplace_back([&, w] {
            for (int i = 0; i < kPerThread; ++i) {
                // Four threads share each host name and save the same services at the same times,
                // so they compete for the same latest and daily rows. Had two of them read a total
                // before either wrote it, the sum below would fall short of 1600.
                const auto r = result("host" + std::to_string(w % 4), "svc" + std::to_string(i % 5),
                                      static_cast<ProbeStatus>(i % 4), i, kToday + i);
                if (!db->saveScanResult(r)) ++failures;
            }
        });
    }
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(failures, 0);
    RawDatabase raw(path());
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM scan_results;"), kThreads * kPerThread);
    EXPECT_EQ(raw.number("SELECT SUM(total) FROM scan_daily;"), kThreads * kPerThread);
    // Four hosts with five services each make 20 pairs.
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM latest_scan_results;"), 20);
}

}  // namespace

namespace {

using namespace storagetest;
using RecordingTest = StorageTest;

// The end of the certificate an HTTPS probe read stays with the latest result, also
// through probes that got none (the server down), and shows in the statistics.
TEST_F(RecordingTest, CertificateEndIsKeptWithTheLatestResultUntilANewOneIsRead) {
    EXPECT_EQ(db->latestCertificateEnd("web", "HTTPS"), std::nullopt) << "nothing recorded yet";
    ScanResult first = result("web", "HTTPS", ProbeStatus::Available, 12, 1'700'000'000, Protocol::HTTPS, 443);
    first.certificateExpiresAt = 1'700'864'000;
    ASSERT_TRUE(db->saveScanResult(first));
    EXPECT_EQ(db->latestCertificateEnd("web", "HTTPS"), 1'700'864'000);

    // This result carries no certificate end, so the stored one has to survive although the rest
    // of the latest row is replaced.
    ScanResult down = result("web", "HTTPS", ProbeStatus::Refused, -1, 1'700'000'060, Protocol::HTTPS, 443);
    ASSERT_TRUE(db->saveScanResult(down));
    EXPECT_EQ(db->latestCertificateEnd("web", "HTTPS"), 1'700'864'000);
    EXPECT_EQ(db->serviceStats("web", "HTTPS", 0).certificateExpiresAt, 1'700'864'000);

    ScanResult renewed = result("web", "HTTPS", ProbeStatus::Available, 9, 1'700'000'120, Protocol::HTTPS, 443);
    // Unknown is a value of its own and replaces the stored end, unlike an end that is not set.
    renewed.certificateExpiresAt = kCertificateExpiryUnknown;
    ASSERT_TRUE(db->saveScanResult(renewed));
    EXPECT_EQ(db->latestCertificateEnd("web", "HTTPS"), kCertificateExpiryUnknown);
    // The end belongs to one service of the host, so another service name finds none.
    EXPECT_EQ(db->serviceStats("web", "TCP", 0).certificateExpiresAt, std::nullopt);
}

}  // namespace

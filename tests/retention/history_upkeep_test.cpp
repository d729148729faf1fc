#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "retention/history_upkeep.h"
#include "storage/scan_days.h"
#include "../storage/storage_test_support.h"
#include "support/small_disk.h"

namespace {

using namespace storagetest;

constexpr std::int64_t kDay = 86400;
// Noon of a day, so that the ranges below start inside a day, not on its edge.
constexpr std::int64_t kNow = 20500 * kDay + 43200;

class SetClock : public Clock {
public:
    explicit SetClock(std::int64_t now) : now_(now) {}
    std::int64_t wallSeconds() const override { return now_; }
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
    void set(std::int64_t now) { now_ = now; }

private:
    std::atomic<std::int64_t> now_;
};

const std::vector<std::pair<std::string, std::string>> kPairs = {
    {"alpha.example", "ICMP Ping"}, {"alpha.example", "HTTPS"}, {"beta.example", "ICMP Ping"},
    {"beta.example", "HTTPS"}};

// `days` of history up to `newest`, one result per pair every `step` seconds, with
// timeouts, refusals and errors sprinkled in and latencies that vary.
void seedHistory(DatabaseManager& db, std::int64_t newest, int days, std::int64_t step) {
    std::vector<ScanResult> batch;
    std::int64_t i = 0;
    for (std::int64_t at = newest - days * kDay + step; at <= newest; at += step, ++i) {
        for (const auto& [host, service] : kPairs) {
            ProbeStatus status = ProbeStatus::Available;
            if (i % 37 == 0) status = ProbeStatus::Timeout;
            else if (i % 101 == 0) status = ProbeStatus::Refused;
            else if (i % 211 == 0) status = ProbeStatus::Error;
            const std::int64_t latency = status == ProbeStatus::Available ? 4 + (i * 7 + host.size()) % 90 : -1;
            batch.push_back(result(host, service, status, latency, at));
        }
        if (batch.size() >= 8000) {
            ASSERT_EQ(db.saveScanResults(batch), batch.size());
            batch.clear();
        }
    }
    if (!batch.empty()) {
        ASSERT_EQ(db.saveScanResults(batch), batch.size());
    }
}

std::string statsText(const ServiceStats& s) {
    std::ostringstream out;
    out << s.total << '/' << s.available << '/' << s.timeouts << '/' << s.refused << '/' << s.errors << '/'
        << s.fastestMs << '/' << s.averageMs << '/' << s.slowestMs << '/' << s.lastAvailableAt << '/'
        << s.lastScannedAt << '/' << static_cast<int>(s.currentStatus) << '/' << s.hasData;
    return out.str();
}

// Every figure the window shows for the seeded pairs: the statistics of each range
// of the detail popup and of all time, the daily chart and the uptime card.
std::vector<std::string> everyFigure(DatabaseManager& db) {
    std::vector<std::string> figures;
    for (const auto& [host, service] : kPairs) {
        figures.push_back(statsText(db.serviceStats(host, service, 0)));
        for (std::int64_t window : {std::int64_t{3600}, kDay, 7 * kDay})
            figures.push_back(statsText(db.serviceStats(host, service, kNow - window)));
        for (std::int64_t days : {30, 365}) {
            const std::int64_t firstDay = scanDay(kNow) - days + 1;
            figures.push_back(statsText(db.serviceStatsFromDay(host, service, firstDay)));
            for (const auto& d : db.daySummaries(host, service, firstDay))
                figures.push_back(std::to_string(d.day) + ':' + std::to_string(d.total) + ':' +
                                  std::to_string(d.available) + ':' + std::to_string(d.fastestMs) + ':' +
                                  std::to_string(d.averageMs) + ':' + std::to_string(d.slowestMs));
        }
        figures.push_back(std::to_string(db.hostUptime(host, 0)));
        figures.push_back(std::to_string(db.hostUptime(host, kNow - kDay)));
        figures.push_back(std::to_string(db.hostUptime(host, kNow - 7 * kDay)));
        figures.push_back(std::to_string(db.hostUptimeFromDay(host, scanDay(kNow) - 29)));
    }
    return figures;
}

class HistoryUpkeepTest : public StorageTest {
protected:
    HistoryUpkeep::Report runWith(int days) {
        HistoryUpkeep upkeep(db, path().string(), clock, pace());
        upkeep.setHistoryDays(days);
        return upkeep.runOnce();
    }
    static HistoryUpkeep::Pace pace() {
        HistoryUpkeep::Pace p;
        p.breather = std::chrono::milliseconds(0);
        return p;
    }
    long long historyRows() { return RawDatabase(path()).number("SELECT COUNT(*) FROM scan_results;"); }
    long long rowsOlderThan(std::int64_t time) {
        return RawDatabase(path()).number("SELECT COUNT(*) FROM scan_results WHERE scanned_at < " +
                                          std::to_string(time) + ";");
    }
    // Closing the last connection copies the log back and removes it. Only then does
    // the file show its size: a shrink still in the log is not on the disk yet, and how
    // much of it is depends on when the last checkpoint ran. So the caller must hold no
    // connection of its own here.
    std::uintmax_t closedFileSize() {
        db->close();
        EXPECT_FALSE(std::filesystem::exists(path().string() + "-wal")) << "another connection is still open";
        const auto size = std::filesystem::file_size(path());
        EXPECT_TRUE(db->open(path().string()));
        return size;
    }

    SetClock clock{kNow};
};

TEST_F(HistoryUpkeepTest, PruningKeepsTheChosenDaysAndEveryFigureAndHalvesTheFile) {
    seedHistory(*db, kNow, 400, 900);
    const auto sizeBefore = closedFileSize();
    const auto figuresBefore = everyFigure(*db);
    auto raw = std::make_unique<RawDatabase>(path());
    const auto dailyBefore = raw->rows("SELECT * FROM scan_daily ORDER BY hostname, svc_name, day;");
    const auto latestBefore = raw->rows("SELECT * FROM latest_scan_results ORDER BY hostname, svc_name;");
    const long long kept = raw->number("SELECT COUNT(*) FROM scan_results WHERE scanned_at >= " +
                                       std::to_string(kNow - 30 * kDay) + ";");
    raw.reset();
    const long long total = historyRows();

    const HistoryUpkeep::Report report = runWith(30);
    const auto sizeAfter = closedFileSize();

    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.rowsDeleted, total - kept);
    EXPECT_GT(report.pagesReturned, 0);
    EXPECT_EQ(rowsOlderThan(kNow - 30 * kDay), 0);
    EXPECT_EQ(historyRows(), kept);
    EXPECT_EQ(RawDatabase(path()).rows("SELECT * FROM scan_daily ORDER BY hostname, svc_name, day;"), dailyBefore);
    EXPECT_EQ(RawDatabase(path()).rows("SELECT * FROM latest_scan_results ORDER BY hostname, svc_name;"),
              latestBefore);
    EXPECT_EQ(everyFigure(*db), figuresBefore);
    EXPECT_LE(sizeAfter * 2, sizeBefore) << "before " << sizeBefore << " after " << sizeAfter;
    EXPECT_TRUE(logs().contains("History pruning removed"));
}

// Steps end when their time is used, long before their row limit; the next step goes
// on with the same host instead of taking it for done.
TEST_F(HistoryUpkeepTest, StepsCutShortByTheirTimeStillPruneEveryHost) {
    seedHistory(*db, kNow, 60, 600);
    HistoryUpkeep::Pace p = pace();
    p.stepGoal = std::chrono::microseconds(0);
    HistoryUpkeep upkeep(db, path().string(), clock, p);
    upkeep.setHistoryDays(30);
    const long long old = rowsOlderThan(kNow - 30 * kDay);

    const HistoryUpkeep::Report report = upkeep.runOnce();

    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.rowsDeleted, old);
    EXPECT_EQ(rowsOlderThan(kNow - 30 * kDay), 0);
    // One round of rows a step: many steps for each of the two hosts.
    EXPECT_GT(report.pruneSteps, 20);
}

// Recording and pruning both write the log; a copy back that recording's commits
// overtake cannot let the log start over, and without care it would grow with every
// step of the run.
TEST_F(HistoryUpkeepTest, TheLogStaysSmallWhileRecordingGoesOnDuringARun) {
    seedHistory(*db, kNow, 400, 900);
    const auto walSize = [this] {
        std::error_code error;
        const auto size = std::filesystem::file_size(path().string() + "-wal", error);
        return error ? std::uintmax_t{0} : size;
    };
    std::atomic<bool> done{false};
    std::uintmax_t largest = 0;
    std::thread recorder([&] {
        std::int64_t at = kNow;
        while (!done) {
            std::vector<ScanResult> batch;
            for (int i = 0; i < 20; ++i)
                batch.push_back(result("gamma.example", "Web", ProbeStatus::Available, 5, ++at));
            db->saveScanResults(batch);
            largest = std::max(largest, walSize());
        }
    });

    const HistoryUpkeep::Report report = runWith(30);
    done = true;
    recorder.join();

    EXPECT_TRUE(report.ok);
    EXPECT_GT(report.rowsDeleted, 100000);
    EXPECT_EQ(rowsOlderThan(kNow - 30 * kDay), 0);
    // The run writes some 150 MB to the log. It is copied back once it holds four, and
    // a step or two more may come before a copy lets it start over.
    EXPECT_LT(largest, 32u << 20) << "the log kept growing";
}

TEST_F(HistoryUpkeepTest, ZeroDaysKeepsEverything) {
    seedHistory(*db, kNow, 60, 3600);
    const long long total = historyRows();
    const HistoryUpkeep::Report report = runWith(0);
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.rowsDeleted, 0);
    EXPECT_EQ(historyRows(), total);
}

TEST_F(HistoryUpkeepTest, AClockSetBackOrAheadDeletesNothingRecent) {
    seedHistory(*db, kNow, 60, 3600);
    const long long recent = historyRows() - rowsOlderThan(kNow - 30 * kDay);

    // Ahead by a year: the newest stored result, not the clock, marks the days kept.
    clock.set(kNow + 365 * kDay);
    EXPECT_TRUE(runWith(30).ok);
    EXPECT_EQ(historyRows(), recent);

    // Back by a year: nothing stored is older than that, so nothing more goes.
    clock.set(kNow - 365 * kDay);
    const HistoryUpkeep::Report report = runWith(30);
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.rowsDeleted, 0);
    EXPECT_EQ(historyRows(), recent);
}

TEST_F(HistoryUpkeepTest, ALockedDatabaseWarnsOnceAndTheNextRunPrunes) {
    seedHistory(*db, kNow, 60, 3600);
    RawDatabase other(path());
    other.exec("BEGIN IMMEDIATE;");
    logs().clear();
    EXPECT_FALSE(runWith(30).ok);
    EXPECT_EQ(logs().messages(LogLevel::Warn).size(), 1u);
    EXPECT_TRUE(logs().contains("trying again in an hour"));
    other.exec("COMMIT;");

    EXPECT_TRUE(runWith(30).ok);
    EXPECT_EQ(rowsOlderThan(kNow - 30 * kDay), 0);
}

TEST_F(HistoryUpkeepTest, ACorruptIndexWarnsOnceAndLosesNothingElse) {
    seedHistory(*db, kNow, 60, 3600);
    const long long total = historyRows();
    const long long root =
        RawDatabase(path()).number("SELECT rootpage FROM sqlite_master WHERE name = 'idx_scan_results_host_time_status';");
    const long long pageSize = RawDatabase(path()).number("PRAGMA page_size;");
    db->close();
    {
        std::fstream file(path(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((root - 1) * pageSize);
        const std::string garbage(static_cast<std::size_t>(pageSize), '\x5a');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    ASSERT_TRUE(db->open(path().string()));
    logs().clear();

    EXPECT_FALSE(runWith(30).ok);
    EXPECT_EQ(logs().messages(LogLevel::Warn).size(), 1u);
    EXPECT_TRUE(logs().contains("History pruning stopped"));
    EXPECT_EQ(RawDatabase(path()).number("SELECT COUNT(*) FROM scan_results NOT INDEXED;"), total);
}

// A file made before incremental vacuum was switched on.
class OldDatabaseTest : public HistoryUpkeepTest {
protected:
    void SetUp() override {
        {
            RawDatabase old(path());
            old.exec("PRAGMA page_size=1024; PRAGMA auto_vacuum=NONE; CREATE TABLE targets (hostname TEXT PRIMARY KEY);");
        }
        HistoryUpkeepTest::SetUp();
        ASSERT_EQ(db->autoVacuumMode(), 0);
    }
};

TEST_F(OldDatabaseTest, IsRewrittenOnceWithIncrementalVacuum) {
    seedHistory(*db, kNow, 90, 1800);
    const auto sizeBefore = closedFileSize();
    HistoryUpkeep upkeep(db, path().string(), clock, pace());
    upkeep.setHistoryDays(30);
    logs().clear();

    const HistoryUpkeep::Report first = upkeep.runOnce();
    EXPECT_TRUE(first.ok);
    EXPECT_TRUE(first.converted);
    EXPECT_EQ(db->autoVacuumMode(), 2);
    EXPECT_TRUE(logs().contains("Rewriting database"));
    EXPECT_TRUE(logs().contains("Database rewritten"));
    // What Settings shows while the program runs: the rewrite's log must not stay.
    EXPECT_LE(upkeep.databaseBytes() * 2, static_cast<std::int64_t>(sizeBefore));
    EXPECT_LE(closedFileSize() * 2, sizeBefore);

    EXPECT_FALSE(upkeep.runOnce().converted);
    EXPECT_EQ(logs().count("Rewriting database"), 1u);
}

TEST_F(OldDatabaseTest, IsNotRewrittenWhenTheDiskLacksRoomForACopy) {
    testsupport::TempDir small;
    testsupport::PrivateTmpfs tmpfs(small.path(), "16m");
    if (!tmpfs.mounted()) GTEST_SKIP() << "no private tmpfs here: " << tmpfs.refusal();
    seedHistory(*db, kNow, 90, 1800);
    db->close();
    const auto moved = small.path() / "skerrywatch.db";
    std::filesystem::copy_file(path(), moved);
    ASSERT_TRUE(db->open(moved.string()));
    testsupport::DiskFiller filler(small.path() / "filler");
    ASSERT_TRUE(filler.filledTheDisk());
    // Room for pruning, not for a second copy of the file.
    ASSERT_TRUE(filler.release(1024 * 1024));
    ASSERT_GT(std::filesystem::file_size(moved), 1024u * 1024u);
    logs().clear();

    HistoryUpkeep upkeep(db, moved.string(), clock, pace());
    upkeep.setHistoryDays(30);
    const HistoryUpkeep::Report report = upkeep.runOnce();

    EXPECT_FALSE(report.converted);
    EXPECT_GT(report.rowsDeleted, 0);
    EXPECT_EQ(db->autoVacuumMode(), 0);
    EXPECT_EQ(logs().messages(LogLevel::Warn).size(), 1u);
    EXPECT_TRUE(logs().contains("keeps its layout"));
    db->close();
}

// Waits for a condition, failing after a generous bound.
template <typename Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST_F(HistoryUpkeepTest, TheThreadRunsAfterStartAndWhenAskedToCompact) {
    seedHistory(*db, kNow, 60, 3600);
    HistoryUpkeep::Pace p = pace();
    p.firstRun = std::chrono::milliseconds(0);
    HistoryUpkeep upkeep(db, path().string(), clock, p);
    upkeep.setHistoryDays(30);
    upkeep.start();
    EXPECT_TRUE(eventually([&] { return rowsOlderThan(kNow - 30 * kDay) == 0; }));

    seedHistory(*db, kNow - 40 * kDay, 5, 3600);
    ASSERT_GT(rowsOlderThan(kNow - 30 * kDay), 0);
    upkeep.compactNow();
    EXPECT_TRUE(eventually([&] { return rowsOlderThan(kNow - 30 * kDay) == 0; }));
    upkeep.stop();
    EXPECT_FALSE(upkeep.busy());
}

}  // namespace

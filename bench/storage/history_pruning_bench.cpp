// Figures of the history's upkeep: how long result recording waits at worst while a
// pruning run deletes ten million rows, and how large the database stays for 1,000
// targets with three services each at the 60 s period with the default retention,
// from the measured size of a stored result.
//
// Usage: history_pruning_bench [rows to prune, default 10000000] [--pruning-only]
//                              [--scratch FOLDER] [--baseline SECONDS, default 30]
// The seeded file is kept in the temporary folder (skerrywatch-pruning-bench) between
// runs; remove that folder when done. Each run prunes a copy of it in the scratch
// folder (the temporary folder unless given): a folder in memory (/dev/shm) leaves
// out the disk's flushes, which on a shared machine vary with what else writes, and
// shows what the pruning's own holds of the database cost recording. Recording alone
// is measured as long as `--baseline` says, for a worst figure to compare with.

#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/app_config.h"
#include "retention/history_upkeep.h"
#include "storage/database_manager.h"
#include "scratch_folder.h"

namespace {

using Steady = std::chrono::steady_clock;

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kNow = 20500 * kDay;
constexpr int kTargets = 1000;
constexpr int kServicesPerTarget = 3;
const char* const kServiceNames[kServicesPerTarget] = {"ICMP Ping", "HTTPS", "SSH"};

using storagebench::millisecondsSince;
using storagebench::ScratchFolder;

class FixedClock : public Clock {
public:
    std::int64_t wallSeconds() const override { return kNow; }
    std::chrono::steady_clock::time_point steadyNow() const override { return Steady::now(); }
};

std::string hostName(int target) {
    char name[64];
    std::snprintf(name, sizeof name, "host-%04d.example.net", target);
    return name;
}

// One pass over every service of every target at `at`.
std::vector<ScanResult> onePass(std::int64_t at) {
    std::vector<ScanResult> pass;
    pass.reserve(kTargets * kServicesPerTarget);
    for (int t = 0; t < kTargets; ++t) {
        for (int s = 0; s < kServicesPerTarget; ++s) {
            ScanResult r;
            r.hostname = hostName(t);
            r.serviceName = kServiceNames[s];
            r.protocol = s == 0 ? Protocol::ICMP : Protocol::TCP;
            r.port = static_cast<std::uint16_t>(s == 0 ? 0 : s == 1 ? 443 : 22);
            const bool answered = (t + at / 60) % 53 != 0;
            r.status = answered ? ProbeStatus::Available : ProbeStatus::Timeout;
            r.latencyMs = answered ? 3 + (t * 7 + s) % 120 : -1;
            r.scannedAt = at;
            pass.push_back(std::move(r));
        }
    }
    return pass;
}

bool runSql(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "%s\n", error ? error : "error");
    sqlite3_free(error);
    return false;
}

// `rows` history rows older than a year for the 3,000 services, oldest first, written
// straight into the file in one transaction (the recording path would take an hour for
// this many). The indexes grow row by row as recording grows them, so their pages lie
// spread over the file as in a real one.
bool seedOldHistory(const std::string& path, std::int64_t rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    const std::int64_t pairs = kTargets * kServicesPerTarget;
    const std::int64_t first = kNow - 400 * kDay;
    // Nothing to lose if the seeding breaks off: no log to write twice, no flush.
    const std::string sql =
        "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; PRAGMA cache_size=-1000000; BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows - 1) + ") "
        "INSERT INTO scan_results (hostname, svc_name, protocol, port, status, latency_ms, scanned_at, details) "
        "SELECT printf('host-%04d.example.net', (i / 3) % 1000), "
        "  CASE i % 3 WHEN 0 THEN 'ICMP Ping' WHEN 1 THEN 'HTTPS' ELSE 'SSH' END, "
        "  CASE i % 3 WHEN 0 THEN 'ICMP' ELSE 'TCP' END, CASE i % 3 WHEN 0 THEN 0 WHEN 1 THEN 443 ELSE 22 END, "
        "  CASE WHEN i % 53 = 0 THEN 1 ELSE 0 END, CASE WHEN i % 53 = 0 THEN -1 ELSE 3 + i % 120 END, " +
        std::to_string(first) + " + (i / " + std::to_string(pairs) + ") * 60, '' FROM n; COMMIT;"
        "PRAGMA journal_mode=WAL;";
    const bool ok = runSql(db, sql);
    sqlite3_close(db);
    return ok;
}

bool flushToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) std::fprintf(stderr, "could not flush %s\n", path.c_str());
    return ok;
}

// The seeded file for `rows` rows, made once and kept in the temporary folder, since
// making ten million rows takes minutes; every run prunes a fresh copy of it.
std::optional<std::filesystem::path> seededFile(std::int64_t rows) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "skerrywatch-pruning-bench";
    const fs::path seed = folder / ("history-" + std::to_string(rows) + "-rows-v1.db");
    std::error_code error;
    if (fs::exists(seed, error)) {
        std::printf("prune_seed_time: 0 ms\n");
        return seed;
    }
    fs::create_directories(folder, error);
    const fs::path partial = seed.string() + ".part";
    fs::remove(partial, error);
    fs::remove(partial.string() + "-wal", error);
    fs::remove(partial.string() + "-shm", error);
    {
        DatabaseManager db;
        if (!db.open(partial.string()) || !db.migrate()) return std::nullopt;
    }
    const auto start = Steady::now();
    if (!seedOldHistory(partial.string(), rows) || !flushToDisk(partial.string())) return std::nullopt;
    std::printf("prune_seed_time: %.0f ms\n", millisecondsSince(start));
    fs::rename(partial, seed, error);
    if (error) return std::nullopt;
    std::fprintf(stderr, "The seeded file stays at %s for the next run; remove it when done.\n", seed.c_str());
    return seed;
}

double megabytes(const std::string& path) {
    return static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

struct Pauses {
    double worst = 0;
    double nearlyWorst = 0;
    double median = 0;
    std::size_t calls = 0;
    std::size_t overGoal = 0;
};

constexpr double kPauseGoalMs = 50;

Pauses summarise(std::vector<double> waits) {
    Pauses p;
    if (waits.empty()) return p;
    std::sort(waits.begin(), waits.end());
    p.worst = waits.back();
    p.nearlyWorst = waits[waits.size() * 99 / 100];
    p.median = waits[waits.size() / 2];
    p.calls = waits.size();
    p.overGoal = static_cast<std::size_t>(waits.end() - std::upper_bound(waits.begin(), waits.end(), kPauseGoalMs));
    return p;
}

// Records a batch of 50 results every 20 ms, as the writer does under load, until
// `done`; each call's duration is one pause of recording.
std::vector<double> recordUntil(DatabaseManager& db, const std::atomic<bool>& done) {
    std::vector<double> waits;
    std::vector<ScanResult> pass = onePass(kNow);
    std::size_t next = 0;
    std::int64_t at = kNow;
    while (!done) {
        std::vector<ScanResult> batch;
        for (int i = 0; i < 50; ++i) {
            if (next == pass.size()) {
                next = 0;
                at += 60;
            }
            ScanResult r = pass[next++];
            r.scannedAt = at;
            batch.push_back(std::move(r));
        }
        const auto start = Steady::now();
        db.saveScanResults(batch);
        waits.push_back(millisecondsSince(start));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return waits;
}

void printPauses(const char* name, const Pauses& p) {
    std::printf("%s_worst: %.2f ms\n", name, p.worst);
    std::printf("%s_99th_percentile: %.2f ms\n", name, p.nearlyWorst);
    std::printf("%s_median: %.2f ms\n", name, p.median);
    std::printf("%s_calls: %zu count\n", name, p.calls);
    std::printf("%s_over_50ms: %zu count\n", name, p.overGoal);
}

void recordingWhilePruning(const ScratchFolder& folder, std::int64_t rows, int baselineSeconds) {
    const auto seed = seededFile(rows);
    if (!seed) {
        std::fprintf(stderr, "could not seed %lld rows\n", static_cast<long long>(rows));
        return;
    }
    const std::string path = folder.file("prune.db");
    std::filesystem::copy_file(*seed, path, std::filesystem::copy_options::overwrite_existing);
    // On the disk before the clock starts: the first checkpoint would otherwise flush
    // the whole copy, which no real file asks of it.
    if (!flushToDisk(path)) return;
    std::printf("prune_seed_rows: %lld rows\n", static_cast<long long>(rows));
    auto db = std::make_shared<DatabaseManager>();
    if (!db->open(path)) return;
    // The latest rows that name the hosts, as recording leaves them.
    db->saveScanResults(onePass(kNow - 60));
    std::printf("prune_file_before: %.1f MB\n", megabytes(path));

    {
        std::atomic<bool> done{false};
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::seconds(baselineSeconds));
            done = true;
        });
        printPauses("recording_pause_without_pruning", summarise(recordUntil(*db, done)));
        stopper.join();
    }

    FixedClock clock;
    HistoryUpkeep upkeep(db, path, clock, HistoryUpkeep::Pace{});
    upkeep.setHistoryDays(AppConfig::kDefaultHistoryDays);
    std::atomic<bool> done{false};
    std::vector<double> waits;
    std::thread recorder([&] { waits = recordUntil(*db, done); });
    const auto pruneStart = Steady::now();
    const HistoryUpkeep::Report report = upkeep.runOnce();
    const double pruneMs = millisecondsSince(pruneStart);
    done = true;
    recorder.join();
    std::printf("prune_rows_deleted: %lld rows\n", static_cast<long long>(report.rowsDeleted));
    std::printf("prune_delete_steps: %d count\n", report.pruneSteps);
    std::printf("prune_pages_returned: %lld pages\n", static_cast<long long>(report.pagesReturned));
    std::printf("prune_vacuum_steps: %d count\n", report.vacuumSteps);
    std::printf("prune_run_time: %.0f ms\n", pruneMs);
    std::printf("prune_longest_delete_step: %.2f ms\n", static_cast<double>(report.longestPruneStep.count()) / 1000.0);
    std::printf("prune_longest_vacuum_step: %.2f ms\n", static_cast<double>(report.longestVacuumStep.count()) / 1000.0);
    std::printf("prune_rate: %.0f rows/s\n", static_cast<double>(report.rowsDeleted) / (pruneMs / 1000.0));
    printPauses("recording_pause_while_pruning", summarise(std::move(waits)));
    // Closing copies the log back, so the file shows its real size.
    db->close();
    std::printf("prune_file_after: %.1f MB\n", megabytes(path));
}

// Bytes a stored result costs in history (row and both indexes), from a file that
// grew by `passes` passes over the 3,000 services, and what that gives at steady state.
void steadyStateSize(const ScratchFolder& folder) {
    constexpr int kPasses = 200;
    const std::string path = folder.file("size.db");
    DatabaseManager db;
    if (!db.open(path) || !db.migrate()) return;
    db.saveScanResults(onePass(kNow - 60 * (kPasses + 1)));
    db.close();
    const auto emptySize = static_cast<double>(std::filesystem::file_size(path));
    if (!db.open(path)) return;
    for (int p = 0; p < kPasses; ++p) db.saveScanResults(onePass(kNow - 60 * (kPasses - p)));
    db.close();
    const auto fullSize = static_cast<double>(std::filesystem::file_size(path));
    const double perRow = (fullSize - emptySize) / (kPasses * kTargets * kServicesPerTarget);
    const double rowsKept = static_cast<double>(kTargets) * kServicesPerTarget * (kDay / 60) *
                            AppConfig::kDefaultHistoryDays;
    std::printf("history_bytes_per_result: %.1f bytes\n", perRow);
    std::printf("history_per_day_1000_targets_3_services_60s: %.1f MB\n",
                perRow * kTargets * kServicesPerTarget * (kDay / 60) / (1024.0 * 1024.0));
    // The daily roll-up adds one row per service and day on top, kept for good.
    std::printf("steady_state_history_1000_targets_3_services_60s_180_days: %.1f GB\n",
                perRow * rowsKept / (1024.0 * 1024.0 * 1024.0));
}

}  // namespace

int main(int argc, char** argv) {
    // Each figure shows as soon as it is known, also when a long run is broken off.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::int64_t rows = 10'000'000;
    bool withSize = true;
    std::string scratch;
    int baselineSeconds = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pruning-only") withSize = false;
        else if (arg == "--scratch" && i + 1 < argc) scratch = argv[++i];
        else if (arg == "--baseline" && i + 1 < argc) baselineSeconds = std::max(1, std::atoi(argv[++i]));
        else rows = std::max<std::int64_t>(std::atoll(argv[i]), 3000);
    }
    ScratchFolder folder(scratch);
    if (withSize) steadyStateSize(folder);
    recordingWhilePruning(folder, rows, baselineSeconds);
    return 0;
}

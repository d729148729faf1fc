// Figures of the storage layer: recording throughput under concurrent workers, and
// the queries the main window makes for one host with a long history.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "storage/database_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skerrywatch-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Results per second of one round on a fresh file.
double recordRound(const std::string& path) {
    constexpr int kThreads = 16;
    constexpr int kPerThread = 4000;
    DatabaseManager db;
    if (!db.open(path) || !db.migrate()) return 0;
    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int w = 0; w < kThreads; ++w) {
        workers.emplace_back([&db, w] {
            ScanResult result;
            result.hostname = "host-" + std::to_string(w);
            result.protocol = Protocol::TCP;
            for (int i = 0; i < kPerThread; ++i) {
                result.serviceName = "svc-" + std::to_string(i % 10);
                result.port = static_cast<std::uint16_t>(8000 + i % 10);
                result.status = i % 9 ? ProbeStatus::Available : ProbeStatus::Timeout;
                result.latencyMs = result.status == ProbeStatus::Available ? 3 + i % 50 : -1;
                result.scannedAt = 1'700'000'000 + i;
                db.saveScanResult(result);
            }
        });
    }
    for (auto& worker : workers) worker.join();
    return kThreads * kPerThread / (millisecondsSince(start) / 1000.0);
}

// The disk is shared with whatever else runs, so the median of three rounds is
// printed along with the best.
void recordFromSixteenThreads(const ScratchFolder& folder) {
    std::vector<double> rounds;
    for (const char* name : {"record-1.db", "record-2.db", "record-3.db"}) rounds.push_back(recordRound(folder.file(name)));
    std::sort(rounds.begin(), rounds.end());
    std::printf("save_scan_result_16_threads_median: %.0f results/s\n", rounds[1]);
    std::printf("save_scan_result_16_threads_best: %.0f results/s\n", rounds[2]);
}

void queryALongHistory(const ScratchFolder& folder) {
    constexpr std::int64_t kRows = 1'000'000;
    constexpr int kServices = 10;
    constexpr std::int64_t kPeriod = 60;
    constexpr std::int64_t kFirst = 1'700'000'000;
    DatabaseManager db;
    if (!db.open(folder.file("history.db")) || !db.migrate()) return;

    // One pass a minute over ten services: 100,000 passes, about 69 days. Written as
    // an older version would have, then filled into the derived tables by migrate.
    const auto fillStart = Clock::now();
    db.exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kRows - 1) +
            ") INSERT INTO scan_results (hostname, svc_name, protocol, port, status, latency_ms, scanned_at) "
            "SELECT 'bench-host', 'svc-' || (i % 10), 'TCP', 8000 + i % 10, "
            "CASE WHEN i % 17 = 0 THEN 1 ELSE 0 END, CASE WHEN i % 17 = 0 THEN -1 ELSE 5 + i % 40 END, " +
            std::to_string(kFirst) + " + (i / 10) * " + std::to_string(kPeriod) + " FROM n;");
    db.exec("DELETE FROM scan_daily; DELETE FROM latest_scan_results;");
    db.migrate();
    std::printf("history_fill_1m_rows: %.0f ms\n", millisecondsSince(fillStart));

    const std::int64_t now = kFirst + (kRows / kServices) * kPeriod;
    constexpr int kRepeats = 20;
    std::size_t seen = 0;
    double total = 0;
    double fastest = 1e9;
    for (int r = 0; r < kRepeats; ++r) {
        const auto start = Clock::now();
        for (int s = 0; s < kServices; ++s) seen += db.recentResults("bench-host", "svc-" + std::to_string(s), 145).size();
        for (std::int64_t since : {std::int64_t{0}, now - 86400, now - 604800})
            seen += db.hostUptime("bench-host", since) >= 0 ? 1 : 0;
        const double elapsed = millisecondsSince(start);
        total += elapsed;
        fastest = std::min(fastest, elapsed);
    }
    std::printf("show_host_queries_mean: %.2f ms\n", total / kRepeats);
    std::printf("show_host_queries_fastest: %.2f ms\n", fastest);

    constexpr int kStatsRepeats = 200;
    const auto statsStart = Clock::now();
    for (int r = 0; r < kStatsRepeats; ++r) seen += db.serviceStats("bench-host", "svc-3", 0).hasData ? 1 : 0;
    std::printf("service_stats_all_time_mean: %.3f ms\n", millisecondsSince(statsStart) / kStatsRepeats);
    std::printf("answers_checked: %zu count\n", seen);
}

}  // namespace

int main() {
    ScratchFolder folder;
    recordFromSixteenThreads(folder);
    queryALongHistory(folder);
    return 0;
}

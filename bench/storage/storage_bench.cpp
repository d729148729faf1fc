// Figures of the storage layer: recording throughput under concurrent workers, one
// by one and through the scheduler's batching writer beside Python's sqlite3 doing a
// transaction per result; how long the interface thread waits for the database
// while the writer runs flat out; the queries the main window makes for one host
// with a long history; loading a large host list.

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "scheduling/result_writer.h"
#include "storage/database_manager.h"
#include "scratch_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

using storagebench::millisecondsSince;
using storagebench::ScratchFolder;

// Results per second of one round on a fresh file.
double recordRound(const std::string& path) {
    constexpr int kThreads = 16;
    constexpr int kPerThread = 4000;
    DatabaseManager db;
    if (!db.open(path) || !db.migrate()) return 0;
    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int w = 0; w < kThreads; ++w) {
        // `w` is copied because the loop goes on changing it while the thread runs; `db` is shared
        // by reference and outlives the threads, which are joined below.
        workers.emplace_back([&db, w] {
            ScanResult result;
            result.hostname = "host-" + std::to_string(w);
            result.protocol = Protocol::TCP;
            for (int i = 0; i < kPerThread; ++i) {
                result.serviceName = "svc-" + std::to_string(i % 10);
                result.port = static_cast<std::uint16_t>(8000 + i % 10);
                // Every ninth result is a timeout with latency -1: i = 18 times out, i = 20 is
                // available at 23 ms. As 9 and 10 share no factor, the timeouts fall on all ten
                // services in turn.
                result.status = i % 9 ? ProbeStatus::Available : ProbeStatus::Timeout;
                result.latencyMs = result.status == ProbeStatus::Available ? 3 + i % 50 : -1;
                result.scannedAt = 1'700'000'000 + i;
                db.saveScanResult(result);
            }
        });
    }
    for (auto& worker : workers) worker.join();
    // The clock is read after the joins, so the slowest worker sets the time: 64,000 results in
    // 2,000 ms give 32,000 per second.
    return kThreads * kPerThread / (millisecondsSince(start) / 1000.0);
}

// The disk is shared with whatever else runs, so the median of three rounds is
// printed along with the best.
void recordFromSixteenThreads(const ScratchFolder& folder) {
    std::vector<double> rounds;
    // Each round gets a file of its own, so none is slowed by the rows of the one before. A round
    // that could not open its file counts as 0 and sorts to the front.
    for (const char* name : {"record-1.db", "record-2.db", "record-3.db"}) rounds.push_back(recordRound(folder.file(name)));
    std::sort(rounds.begin(), rounds.end());
    std::printf("save_scan_result_16_threads_median: %.0f results/s\n", rounds[1]);
    std::printf("save_scan_result_16_threads_best: %.0f results/s\n", rounds[2]);
}

constexpr int kWriterThreads = 16;
// 16 × 10,000 = 160,000 results, the count that the wait in recordThroughTheWriter needs to reach.
constexpr int kWriterPerThread = 10000;

// Builds its result from the arguments alone, so the workers can call it at the same time without
// a lock. The formulas match those in recordRound, which keeps the two throughput figures
// comparable.
ScanResult benchResult(int worker, int i) {
    ScanResult result;
    result.hostname = "host-" + std::to_string(worker);
    result.protocol = Protocol::TCP;
    result.serviceName = "svc-" + std::to_string(i % 10);
    result.port = static_cast<std::uint16_t>(8000 + i % 10);
    result.status = i % 9 ? ProbeStatus::Available : ProbeStatus::Timeout;
    result.latencyMs = result.status == ProbeStatus::Available ? 3 + i % 50 : -1;
    result.scannedAt = 1'700'000'000 + i;
    return result;
}

// Sixteen workers hand results to the writer as fast as they can; meanwhile a thread
// standing in for the interface asks over and over for the uptime of a host without
// results, whose answer costs next to nothing, and notes how long it waited for
// each. Returns results per second.
double recordThroughTheWriter(const std::string& path, double* worstWaitMs, double* typicalWaitMs,
                              double* nearlyWorstWaitMs) {
    auto db = std::make_shared<DatabaseManager>();
    // On failure the three outputs are left as they were, so the caller has to set them
    // beforehand.
    if (!db->open(path) || !db->migrate()) return 0;
    // Declared before the writer, whose callback refers to them, so they are destroyed after it.
    std::mutex mutex;
    std::condition_variable allRecorded;
    std::size_t recorded = 0;
    ResultWriter writer(db,
                        [&](std::vector<ScanResult>& batch) {
                            std::lock_guard lock(mutex);
                            // Counts what has been through the writer, batch by batch. The lock
                            // pairs with the wait further down, so no notification is missed.
                            recorded += batch.size();
                            allRecorded.notify_all();
                        },
                        ResultWriter::Limits{});
    writer.start();
    std::atomic<bool> writing{true};
    std::vector<double> waits;
    std::thread reader([&] {
        while (writing) {
            const auto asked = Clock::now();
            db->hostUptime("nobody", 1'700'000'000);
            waits.push_back(millisecondsSince(asked));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int w = 0; w < kWriterThreads; ++w)
        workers.emplace_back([&writer, w] {
            for (int i = 0; i < kWriterPerThread; ++i) writer.add(benchResult(w, i));
        });
    for (auto& worker : workers) worker.join();
    {
        std::unique_lock lock(mutex);
        // Joined workers have only handed their results over. The time must run until the callback
        // has counted all 160,000, or results still queued would pass as recorded.
        allRecorded.wait(lock, [&] { return recorded == std::size_t{kWriterThreads} * kWriterPerThread; });
    }
    // Read before the reader and the writer are shut down, so their ending does not count.
    const double elapsed = millisecondsSince(start);
    writing = false;
    reader.join();
    writer.stop();
    // Sorting makes the percentiles plain indexes: with 500 waits the median is entry 250, the
    // 99th percentile entry 495 and the worst entry 499.
    std::sort(waits.begin(), waits.end());
    *worstWaitMs = waits.empty() ? 0 : waits.back();
    *typicalWaitMs = waits.empty() ? 0 : waits[waits.size() / 2];
    *nearlyWorstWaitMs = waits.empty() ? 0 : waits[waits.size() * 99 / 100];
    return kWriterThreads * kWriterPerThread / (elapsed / 1000.0);
}

// Python's sqlite3 on the same schema: the same three writes, one transaction each.
double pythonOneTransactionPerResult(const ScratchFolder& folder) {
    {
        // migrate() lays out the tables the script inserts into; the block ends this manager's
        // life before Python opens the file.
        DatabaseManager db;
        if (!db.open(folder.file("python.db")) || !db.migrate()) return 0;
    }
    const std::string script = folder.file("record.py");
    // The unnamed stream is destroyed at the end of the statement, so the script is fully written
    // before python3 starts. With isolation_level=None the module opens no transactions itself,
    // and each BEGIN IMMEDIATE to COMMIT holds exactly the three writes of one result.
    std::ofstream(script) << R"PY(import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA journal_mode=WAL")
count = int(sys.argv[2])
start = time.monotonic()
for i in range(count):
    host, svc = "host-%d" % (i % 16), "svc-%d" % (i % 10)
    status = 0 if i % 9 else 1
    latency = 3 + i % 50 if status == 0 else -1
    at = 1700000000 + i
    up = 1 if status == 0 else 0
    db.execute("BEGIN IMMEDIATE")
    db.execute("INSERT INTO scan_results (hostname, svc_name, protocol, port, status, latency_ms, scanned_at, details) VALUES (?, ?, 'TCP', ?, ?, ?, ?, '')", (host, svc, 8000 + i % 10, status, latency, at))
    db.execute("INSERT INTO latest_scan_results (hostname, svc_name, protocol, port, status, latency_ms, scanned_at, details) VALUES (?, ?, 'TCP', ?, ?, ?, ?, '') ON CONFLICT(hostname, svc_name) DO UPDATE SET protocol = excluded.protocol, port = excluded.port, status = excluded.status, latency_ms = excluded.latency_ms, scanned_at = excluded.scanned_at, details = excluded.details WHERE excluded.scanned_at >= latest_scan_results.scanned_at", (host, svc, 8000 + i % 10, status, latency, at))
    db.execute("INSERT INTO scan_daily (hostname, svc_name, day, total, available, timeouts, refused, errors, lat_min, lat_max, lat_sum, lat_count, last_available_at, last_scanned_at) VALUES (?, ?, ?, 1, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?) ON CONFLICT(hostname, svc_name, day) DO UPDATE SET total = total + 1, available = available + excluded.available, timeouts = timeouts + excluded.timeouts, lat_min = MIN(COALESCE(lat_min, excluded.lat_min), COALESCE(excluded.lat_min, lat_min)), lat_max = MAX(COALESCE(lat_max, excluded.lat_max), COALESCE(excluded.lat_max, lat_max)), lat_sum = lat_sum + excluded.lat_sum, lat_count = lat_count + excluded.lat_count, last_available_at = MAX(last_available_at, excluded.last_available_at), last_scanned_at = MAX(last_scanned_at, excluded.last_scanned_at)", (host, svc, at // 86400, up, 1 - up, latency if up else None, latency if up else None, latency if up else 0, up, at if up else 0, at))
    db.execute("COMMIT")
print(count / (time.monotonic() - start))
)PY";
    // The script starts its own clock after connecting and prints the rate, so the interpreter's
    // start is not in the figure for the 20,000 results.
    const std::string command = "python3 " + script + " " + folder.file("python.db") + " 20000";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return 0;
    double rate = 0;
    // No number on the pipe, as when python3 is not installed, leaves 0, and the caller then
    // prints no ratio.
    if (std::fscanf(pipe, "%lf", &rate) != 1) rate = 0;
    ::pclose(pipe);
    return rate;
}

// Runs the writer and Python one after the other, so they do not compete for the disk. The waits
// start at 0, which is what gets printed when the writer's round cannot open its file.
void recordThroughTheWriterBesidePython(const ScratchFolder& folder) {
    double worstWait = 0;
    double typicalWait = 0;
    double nearlyWorstWait = 0;
    const double writer = recordThroughTheWriter(folder.file("writer.db"), &worstWait, &typicalWait, &nearlyWorstWait);
    const double python = pythonOneTransactionPerResult(folder);
    std::printf("result_writer_16_threads: %.0f results/s\n", writer);
    std::printf("python_sqlite3_transaction_per_result: %.0f results/s\n", python);
    if (python > 0) std::printf("result_writer_to_python_ratio: %.1f x\n", writer / python);
    std::printf("interface_database_wait_during_writes_worst: %.2f ms\n", worstWait);
    std::printf("interface_database_wait_during_writes_99th_percentile: %.2f ms\n", nearlyWorstWait);
    std::printf("interface_database_wait_during_writes_median: %.3f ms\n", typicalWait);
}

void loadALargeHostList(const ScratchFolder& folder) {
    constexpr int kTargets = 4000;
    DatabaseManager db;
    if (!db.open(folder.file("targets.db")) || !db.migrate()) return;
    db.exec("BEGIN;");
    for (int i = 0; i < kTargets; ++i) {
        Target target;
        target.hostname = "host-" + std::to_string(i) + ".example";
        target.services = {Service("ICMP Ping", Protocol::ICMP, 0), Service("SSH", Protocol::TCP, 22),
                           Service("HTTPS", Protocol::TCP, 443)};
        db.saveTarget(target);
    }
    db.exec("COMMIT;");
    // Higher than any real round, so the first one replaces it. The fastest of five is kept
    // because the early rounds may also pay for a cold cache.
    double fastest = 1e9;
    std::size_t loaded = 0;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        loaded = db.loadTargets().size();
        fastest = std::min(fastest, millisecondsSince(start));
    }
    std::printf("load_targets_4000: %.1f ms\n", fastest);
    std::printf("load_targets_loaded: %zu targets\n", loaded);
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
    // Row i belongs to service i % 10 in pass i / 10: i = 25 is svc-5 in pass 2, 120 s after
    // kFirst. i = 34 is a multiple of 17 and becomes a timeout with latency -1.
    db.exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kRows - 1) +
            ") INSERT INTO scan_results (hostname, svc_name, protocol, port, status, latency_ms, scanned_at) "
            "SELECT 'bench-host', 'svc-' || (i % 10), 'TCP', 8000 + i % 10, "
            "CASE WHEN i % 17 = 0 THEN 1 ELSE 0 END, CASE WHEN i % 17 = 0 THEN -1 ELSE 5 + i % 40 END, " +
            std::to_string(kFirst) + " + (i / 10) * " + std::to_string(kPeriod) + " FROM n;");
    // Emptied so that migrate has to build them from the raw rows; the printed time takes in the
    // insert, this clearing and the fill.
    db.exec("DELETE FROM scan_daily; DELETE FROM latest_scan_results;");
    db.migrate();
    std::printf("history_fill_1m_rows: %.0f ms\n", millisecondsSince(fillStart));

    // Comes to 1,706,000,000, one period after the last pass, so the day and week windows below
    // end where the history does.
    const std::int64_t now = kFirst + (kRows / kServices) * kPeriod;
    constexpr int kRepeats = 20;
    std::size_t seen = 0;
    double total = 0;
    double fastest = 1e9;
    for (int r = 0; r < kRepeats; ++r) {
        const auto start = Clock::now();
        // One repeat is ten recentResults calls and three uptimes: all time, the last day and the
        // last week.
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
    // A check that the queries found something: 20 × (10 × 145 + 3) + 200 = 29,260 when each one
    // has data and recentResults returns 145 rows.
    std::printf("answers_checked: %zu count\n", seen);
}

}  // namespace

int main() {
    // Removed with the databases when main returns. The benches below use file names of their own,
    // so none finds another's rows.
    ScratchFolder folder;
    recordFromSixteenThreads(folder);
    recordThroughTheWriterBesidePython(folder);
    loadALargeHostList(folder);
    queryALongHistory(folder);
    return 0;
}

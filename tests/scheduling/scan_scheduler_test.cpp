/*
 * Drives ScanScheduler with a scripted sensor, a settable wall clock and a counting sink, and
 * checks its planning, worker pool, result writing and shutdown; the last tests call runProbe
 * directly. Wall time decides when a host is due and stands still until a test moves it, while
 * passes follow each other in real time. Probes run on the workers, their results go to the
 * database, and then they wait for takeResults, with the sink told that some are ready. The tests
 * wait for counters to reach a value, and to show that something does not happen they first let
 * more passes run.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "base/clock.h"
#include "config/app_config.h"
#include "logging/logger.h"
#include "scheduling/scan_scheduler.h"
#include "scheduling/scan_sink.h"
#include "scheduling/worker_count.h"
#include "scripted_sensor.h"
#include "storage/database_manager.h"
#include "storage/storage_test_support.h"
#include "storage/target_registry.h"
#include "support/log_capture.h"
#include "support/program_runner.h"
#include "support/row_count.h"

namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

// Only the wall time is under the test's control; steady time is the machine's, so intervals and
// lifetimes of workers pass normally. Both fields are atomic because the scheduler's threads use
// them alongside the test.
class SetClock : public Clock {
public:
    std::int64_t wallSeconds() const override { return now; }
    // The planner reads it once a pass, so its reads count the passes.
    std::chrono::steady_clock::time_point steadyNow() const override {
        ++steadyReads;
        return std::chrono::steady_clock::now();
    }
    std::atomic<std::int64_t> now{1'700'000'000};
    // Mutable because the counting happens inside a const override.
    mutable std::atomic<int> steadyReads{0};
};

class CountingSink : public ScanSink {
public:
    void passStarted() override { ++started; }
    void resultsReady() override {
        ++ready;
        if (onReady) onReady();
    }
    void passComplete() override { ++complete; }
    std::atomic<int> started{0};
    std::atomic<int> ready{0};
    std::atomic<int> complete{0};
    // A plain function without a lock, so a test has to set it before the scheduler starts.
    std::function<void()> onReady;
};


// A scanPeriod of 0 gives the target no period of its own, so it follows the global one from the
// config.
Target target(const std::string& hostname, std::vector<Service> services, int scanPeriod = 0, bool enabled = true) {
    Target t;
    t.hostname = hostname;
    t.services = std::move(services);
    t.scanPeriod = scanPeriod;
    t.enabled = enabled;
    return t;
}

Service tcp(const std::string& name, std::uint16_t port) { return Service(name, Protocol::TCP, port); }

// The scheduler is declared last and so destroyed first, while the registry, clock and sink it
// points to still exist.
struct ScanSchedulerTest : ::testing::Test {
    testsupport::TempDir dir;
    std::shared_ptr<AppConfig> config = std::make_shared<AppConfig>((dir.path() / "skerrywatch.conf").string());
    std::shared_ptr<DatabaseManager> database = std::make_shared<DatabaseManager>();
    TargetRegistry registry;
    SetClock clock;
    std::shared_ptr<ScriptedSensor> sensor = std::make_shared<ScriptedSensor>();
    CountingSink sink;
    std::unique_ptr<ScanScheduler> scheduler;

    void SetUp() override {
        // Hosts without a period of their own are thereby due again once a test adds 60 to the
        // clock.
        config->setScanPeriod(60);
        ASSERT_TRUE(database->open((dir.path() / "skerrywatch.db").string()));
        ASSERT_TRUE(database->createSchema());
        ASSERT_TRUE(database->migrate());
        registry.load(database);
        testsupport::LogCapture::process().clear();
    }
    void TearDown() override {
        if (scheduler) scheduler->stop();
    }

    // The common starting point; a test changes the fields it cares about and passes the result to
    // startScheduler.
    ScanScheduler::Seams seams() {
        ScanScheduler::Seams seams;
        seams.registry = &registry;
        // Every request gets the same sensor, so its counters cover the probes of all workers.
        seams.makeSensor = [this] { return sensor; };
        seams.clock = &clock;
        seams.passInterval = 20ms;
        return seams;
    }
    void startScheduler(unsigned workers = 8) {
        ScanScheduler::Seams chosen = seams();
        chosen.workerCount = workers;
        startScheduler(std::move(chosen));
    }
    void startScheduler(ScanScheduler::Seams chosen) {
        scheduler = std::make_unique<ScanScheduler>(config, database, &sink, std::move(chosen));
        scheduler->start();
    }
    // For use before the scheduler starts: a host is registered before its script is set, so a
    // running scheduler could probe it without the script.
    void addHosts(int count, std::vector<Service> services, ScriptedSensor::Script script) {
        for (int i = 0; i < count; ++i) {
            const std::string host = "host-" + std::to_string(i);
            registry.addTarget(target(host, services));
            sensor->script(host, script);
        }
    }

    int rowCount(const char* table) { return testsupport::rowCount(dir.path() / "skerrywatch.db", table); }

    // Waits until the scheduler has planned `count` more passes: a check that nothing
    // happened then covers passes that really ran.
    bool passesRun(int count) {
        // Sampled first so that only later reads count: with 7 seen and a count of 3, the wait
        // ends at 10.
        const int seen = clock.steadyReads;
        return waitUntil([&] { return clock.steadyReads >= seen + count; }, 10s);
    }

    // Takes results until `count` have arrived or a few seconds passed.
    std::vector<ScanResult> collect(std::size_t count) {
        // Results keep the order in which they were handed over. The list can be longer than
        // asked, as whatever is waiting is taken whole, or shorter after the time-out, so callers
        // check its size.
        std::vector<ScanResult> all;
        waitUntil(
            [&] {
                for (ScanResult& r : scheduler->takeResults()) all.push_back(std::move(r));
                return all.size() >= count;
            },
            5s);
        return all;
    }
};

TEST(ProbeWorkerCount, FollowsTheHardwareThreadCount) {
    // Two workers for each hardware thread, held between 4 and 16: 3 threads give 6, 8 give 16 and
    // 64 still give 16. A thread count of 0, which the standard library reports when it does not
    // know, gives the minimum of 4.
    const std::pair<unsigned, unsigned> cases[] = {{0, 4}, {1, 4}, {2, 4}, {3, 6}, {8, 16}, {64, 16}};
    for (const auto& [threads, workers] : cases) EXPECT_EQ(probeWorkerCount(threads), workers) << threads;
}

TEST(ProbeWorkerCap, HalfTheOpenFileLimitWithinItsBounds) {
    // 1024 gives 512 and 1500 gives 750. Half of 256 would be 128 and is raised to 256; half of
    // 1048576 is held at 1024.
    const std::pair<std::uint64_t, unsigned> cases[] = {{0, 256}, {256, 256}, {1024, 512}, {1500, 750}, {1u << 20, 1024}};
    for (const auto& [limit, cap] : cases) EXPECT_EQ(probeWorkerCap(limit), cap) << limit;
}

// Forty hosts that stay silent for 600 ms can only be probed at the same moment by forty workers,
// so the pool has to grow from its base of 4. With the work done, extra workers leave after 300 ms
// without a job.
TEST_F(ScanSchedulerTest, PoolGrowsWhileProbesWaitOnSilentHostsAndShrinksBackWhenIdle) {
    constexpr int kHosts = 40;
    addHosts(kHosts, {tcp("ssh", 22)}, {ProbeStatus::Timeout, 600ms});
    ScanScheduler::Seams chosen = seams();
    chosen.workerCount = 4;
    chosen.idleWorkerLifetime = 300ms;
    startScheduler(std::move(chosen));
    // The whole growth must fit into the 600 ms of the first probes, or the count would fall
    // before it reached 40.
    ASSERT_TRUE(waitUntil([&] { return sensor->running() == kHosts; }, 3s)) << sensor->running();
    EXPECT_GE(scheduler->liveWorkers(), static_cast<unsigned>(kHosts));

    ASSERT_EQ(collect(kHosts).size(), static_cast<std::size_t>(kHosts));
    // Exactly one probe for each host, even with the pool at full size.
    EXPECT_EQ(sensor->maxConcurrent(), kHosts);
    EXPECT_TRUE(waitUntil([&] { return scheduler->liveWorkers() == 4; }, 5s)) << scheduler->liveWorkers();
    EXPECT_EQ(testsupport::LogCapture::process().count("Scan scheduler started with 4 probe workers"), 1);
}

// A new pass while every worker waits inside a probe is taken up at once, not after
// those probes end.
TEST_F(ScanSchedulerTest, ANewPassIsProbedWhileEveryWorkerIsStuckInAProbe) {
    ScanScheduler::Seams chosen = seams();
    chosen.workerCount = 4;
    chosen.idleWorkerLifetime = 200ms;
    startScheduler(std::move(chosen));
    // A first pass that answers at once leaves the four base workers waiting for jobs
    // and no extra one.
    for (const std::string host : {"warm-0", "warm-1", "warm-2", "warm-3"})
        registry.addTarget(target(host, {tcp("ssh", 22)}));
    ASSERT_EQ(collect(4).size(), 4u);
    // Any extra worker has to be gone first, or it could take a job later and hide that the pool
    // failed to grow.
    ASSERT_TRUE(waitUntil([&] { return scheduler->liveWorkers() == 4; }, 5s)) << scheduler->liveWorkers();
    // Then every one of them gets stuck in a probe.
    for (const std::string host : {"stuck-0", "stuck-1", "stuck-2", "stuck-3"}) {
        // The scheduler is running, so the script must be there before the host is; otherwise a
        // pass could probe the host without it.
        sensor->script(host, {ProbeStatus::Timeout, 3s});
        registry.addTarget(target(host, {tcp("ssh", 22)}));
    }
    ASSERT_TRUE(waitUntil([&] { return sensor->running() == 4; }, 5s)) << sensor->running();
    // The idle base workers were enough for four jobs. None is spare now, so the next hosts depend
    // on new workers.
    ASSERT_EQ(scheduler->liveWorkers(), 4u);
    for (const std::string host : {"late-0", "late-1", "late-2", "late-3"}) {
        sensor->script(host, {ProbeStatus::Timeout, 1500ms});
        registry.addTarget(target(host, {tcp("ssh", 22)}));
    }
    // The stuck probes last 3 s, so eight running within half of that shows that the late hosts
    // did not wait for a stuck one to end.
    EXPECT_TRUE(waitUntil([&] { return sensor->running() == 8; }, 1500ms)) << sensor->running();
    // Four stuck and four late results; the warm ones were taken before.
    EXPECT_EQ(collect(8).size(), 8u);
}

// Once the extra workers have left, the pool grows again for the next silent hosts.
TEST_F(ScanSchedulerTest, PoolGrowsAgainAfterItHasShrunk) {
    addHosts(8, {tcp("ssh", 22)}, {ProbeStatus::Timeout, 400ms});
    ScanScheduler::Seams chosen = seams();
    chosen.workerCount = 2;
    chosen.idleWorkerLifetime = 200ms;
    startScheduler(std::move(chosen));
    ASSERT_EQ(collect(8).size(), 8u);
    // Back at its base of 2, the pool has to start new workers for what follows.
    ASSERT_TRUE(waitUntil([&] { return scheduler->liveWorkers() == 2; }, 5s)) << scheduler->liveWorkers();

    for (int i = 0; i < 8; ++i) {
        const std::string host = "again-" + std::to_string(i);
        sensor->script(host, {ProbeStatus::Timeout, 3s});
        registry.addTarget(target(host, {tcp("ssh", 22)}));
    }
    // The limit is shorter than the 3 s a probe lasts, so all eight must have been running side by
    // side.
    EXPECT_TRUE(waitUntil([&] { return sensor->running() == 8; }, 2500ms)) << sensor->running();
    EXPECT_EQ(collect(8).size(), 8u);
}

TEST_F(ScanSchedulerTest, PoolStopsGrowingAtItsCap) {
    // At most 12 of the 30 probes fit at a time, which makes three rounds of 12, 12 and 6, or
    // about 900 ms, well within the wait of collect.
    addHosts(30, {tcp("ssh", 22)}, {ProbeStatus::Timeout, 300ms});
    ScanScheduler::Seams chosen = seams();
    chosen.workerCount = 4;
    chosen.workerCap = 12;
    startScheduler(std::move(chosen));
    ASSERT_EQ(collect(30).size(), 30u);
    // Equality shows both that the pool grew as far as the cap and that it went no further.
    EXPECT_EQ(sensor->maxConcurrent(), 12);
    EXPECT_LE(scheduler->liveWorkers(), 12u);
}

TEST_F(ScanSchedulerTest, EachHostKeepsItsServiceOrderWhileThePoolGrows) {
    constexpr int kHosts = 30;
    addHosts(kHosts, {tcp("one", 1), tcp("two", 2), tcp("three", 3)}, {ProbeStatus::Available, 80ms});
    startScheduler(4);
    const auto results = collect(3 * kHosts);
    ASSERT_EQ(results.size(), 3u * kHosts);
    // More probes at once than the 4 base workers could run, so the order below was kept while the
    // pool was growing.
    EXPECT_GT(sensor->maxConcurrent(), 4);
    std::map<std::string, std::vector<std::uint16_t>> probed;
    std::map<std::string, std::vector<std::uint16_t>> handedOver;
    for (const auto& call : sensor->calls()) probed[call.host].push_back(call.port);
    for (const ScanResult& r : results) handedOver[r.hostname].push_back(r.port);
    for (int i = 0; i < kHosts; ++i) {
        const std::string host = "host-" + std::to_string(i);
        EXPECT_EQ(sensor->maxConcurrentForHost(host), 1) << host;
        EXPECT_EQ(probed[host], (std::vector<std::uint16_t>{1, 2, 3})) << host;
        EXPECT_EQ(handedOver[host], (std::vector<std::uint16_t>{1, 2, 3})) << host;
    }
}

TEST_F(ScanSchedulerTest, AResultTheDatabaseRefusesCostsNoOtherResultOfItsBatch) {
    storagetest::RawDatabase raw(dir.path() / "skerrywatch.db");
    // RAISE(ABORT) makes the insert for this one host fail, and with it the first attempt to save
    // the batch as a whole.
    raw.exec("CREATE TRIGGER refuse_host BEFORE INSERT ON scan_daily WHEN NEW.hostname = 'host-3' "
             "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    addHosts(10, {tcp("ssh", 22)}, {ProbeStatus::Available, 0ms});
    ScanScheduler::Seams chosen = seams();
    // Long enough for every result to join one batch.
    chosen.writerLimits.gatherTime = 1000ms;
    startScheduler(std::move(chosen));
    const auto results = collect(10);
    EXPECT_EQ(results.size(), 10u) << "every result reaches the window, stored or not";
    EXPECT_TRUE(testsupport::LogCapture::process().contains("saving the 10 results one by one"));
    // Saved singly, nine results succeed. The trigger sits on scan_daily, yet host-3 has no row in
    // scan_results either: the rows of one result are stored together or not at all.
    EXPECT_EQ(rowCount("scan_results"), 9);
    EXPECT_EQ(rowCount("scan_daily"), 9);
}

TEST_F(ScanSchedulerTest, StopRecordsEveryFinishedProbeStillWaitingForTheWriter) {
    addHosts(50, {tcp("ssh", 22), tcp("web", 80)}, {ProbeStatus::Available, 0ms});
    ScanScheduler::Seams chosen = seams();
    // Neither limit can be reached in this test, with 100 results against 1000 and 60 s to gather,
    // so only the stop can make the writer save.
    chosen.writerLimits.batchSize = 1000;
    chosen.writerLimits.gatherTime = 60s;
    startScheduler(std::move(chosen));
    ASSERT_TRUE(waitUntil([&] { return sensor->finished() == 100; }, 3s));
    EXPECT_EQ(rowCount("scan_results"), 0) << "the batch is still gathering";

    const auto stopStart = std::chrono::steady_clock::now();
    // Returns only after the writer has saved what it held, so the database may be closed right
    // after it.
    scheduler->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopStart, 3s);
    database->close();
    EXPECT_EQ(rowCount("scan_results"), 100);
    EXPECT_EQ(rowCount("latest_scan_results"), 100);
    // Results stay available to takeResults after the stop.
    EXPECT_EQ(scheduler->takeResults().size(), 100u);
    EXPECT_EQ(sink.complete, 0) << "the books were closed by the stop";
}

TEST_F(ScanSchedulerTest, APassLongerThanItsPeriodIsReportedOnceWhenItEnds) {
    const std::int64_t start = clock.now;
    registry.addTarget(target("slow", {tcp("one", 1), tcp("two", 2)}, 3));
    registry.addTarget(target("global", {tcp("ssh", 22)}));
    // Only the first pass's two probes take time.
    sensor->onProbeEnd("slow", [&] {
        // Moves the clock by 2 s for each of the first two probes, from start to start + 4, and
        // then no more. With a period of 3 s the host is due again at once; without the limit its
        // later passes would look slow as well.
        if (clock.now < start + 4) clock.now += 2;
    });
    startScheduler();
    ASSERT_TRUE(waitUntil([&] { return sink.complete == 1; }, 3s));
    auto& lines = testsupport::LogCapture::process();
    // Two probes of two seconds against the shorter of the pass's periods.
    EXPECT_EQ(lines.count("[WARN] scan pass took 4 s, longer than the 3 s scan period"), 1);
    // Counts such lines whatever their figures, so a second report with other numbers would show.
    EXPECT_EQ(lines.count("scan pass took"), 1);
}

TEST_F(ScanSchedulerTest, OneProbeAtATimePerHostWhileHostsRunInParallel) {
    for (const char* host : {"alpha", "beta"}) {
        registry.addTarget(target(host, {tcp("one", 1), tcp("two", 2), tcp("three", 3)}));
        sensor->script(host, {ProbeStatus::Available, 60ms});
    }
    startScheduler();
    const auto results = collect(6);
    ASSERT_EQ(results.size(), 6u);

    EXPECT_EQ(sensor->maxConcurrentForHost("alpha"), 1);
    EXPECT_EQ(sensor->maxConcurrentForHost("beta"), 1);
    // Two hosts with one probe each: together with the two checks above, this shows that the hosts
    // overlapped while the services of a host did not.
    EXPECT_EQ(sensor->maxConcurrent(), 2);
    // A host's services run in the order of its list, all with the pass's time.
    std::vector<std::uint16_t> alphaPorts;
    for (const auto& call : sensor->calls())
        if (call.host == "alpha") alphaPorts.push_back(call.port);
    EXPECT_EQ(alphaPorts, (std::vector<std::uint16_t>{1, 2, 3}));
    for (const ScanResult& r : results) EXPECT_EQ(r.scannedAt, 1'700'000'000);
}

TEST_F(ScanSchedulerTest, BusyHostIsTakenOnTheFirstPassAfterItsProbesEnd) {
    const std::int64_t start = clock.now;
    registry.addTarget(target("alpha", {tcp("ssh", 22)}, 10));
    sensor->script("alpha", {ProbeStatus::Available, 250ms});
    // Due again while the first probe still runs; the clock moves on as it ends.
    sensor->onProbeEnd("alpha", [&] { clock.now = start + 12; });
    startScheduler();
    ASSERT_TRUE(waitUntil([&] { return sensor->callCount("alpha") == 1; }, 2s));
    // A count of 1 means that the probe has begun, not ended. Its 250 ms leave time to make the
    // host due, with its 10 s over, while it is still busy.
    clock.now = start + 10;

    const auto results = collect(2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].scannedAt, start);
    // The second scan has the time of the pass that took the host, start + 12, not start + 10,
    // when it first fell due.
    EXPECT_EQ(results[1].scannedAt, start + 12);
    EXPECT_EQ(sensor->maxConcurrentForHost("alpha"), 1);

    // The last scan is now that pass's time: not due a second before its period ends.
    sensor->onProbeEnd("alpha", [] {});
    ASSERT_TRUE(waitUntil([&] { return sensor->finished() == 2; }, 2s));
    // Nine seconds after the scan at start + 12, one short of the period; start + 22 below
    // completes the ten.
    clock.now = start + 21;
    ASSERT_TRUE(passesRun(3));
    EXPECT_EQ(sensor->callCount("alpha"), 2u);
    clock.now = start + 22;
    EXPECT_TRUE(waitUntil([&] { return sensor->callCount("alpha") == 3; }, 2s));
}

TEST_F(ScanSchedulerTest, OwnPeriodWinsAndOthersFollowTheGlobalPeriodReadEachPass) {
    config->setScanPeriod(120);
    registry.addTarget(target("global", {tcp("ssh", 22)}, 0));
    registry.addTarget(target("own", {tcp("ssh", 22)}, 30));
    startScheduler();
    ASSERT_TRUE(waitUntil([&] { return sensor->finished() == 2; }, 2s));

    // The full period of "own", but only 30 of the 120 seconds that "global" has to wait.
    clock.now += 30;
    ASSERT_TRUE(waitUntil([&] { return sensor->callCount("own") == 2; }, 2s));
    ASSERT_TRUE(passesRun(3));
    EXPECT_EQ(sensor->callCount("global"), 1u);

    // A new global period applies from the next pass on.
    config->setScanPeriod(30);
    // "global" was last scanned 30 s ago and is due as soon as the shorter period is read; "own"
    // was scanned at the present clock value and is not.
    EXPECT_TRUE(waitUntil([&] { return sensor->callCount("global") == 2; }, 2s));
    EXPECT_EQ(sensor->callCount("own"), 2u);
}

TEST_F(ScanSchedulerTest, DisabledAndServiceLessTargetsAreNeverProbed) {
    registry.addTarget(target("watched", {tcp("ssh", 22)}, 5));
    registry.addTarget(target("disabled", {tcp("ssh", 22)}, 5, false));
    registry.addTarget(target("empty", {}, 5));
    startScheduler();
    ASSERT_TRUE(waitUntil([&] { return sensor->callCount("watched") == 1; }, 2s));
    clock.now += 5;
    // The second probe of "watched" proves that a pass ran after the clock moved, so the zeros
    // below are not just a matter of looking too early.
    ASSERT_TRUE(waitUntil([&] { return sensor->callCount("watched") == 2; }, 2s));
    EXPECT_EQ(sensor->callCount("disabled"), 0u);
    EXPECT_EQ(sensor->callCount("empty"), 0u);

    // Neither got a last-scan time, so once enabled, or given a service, each is due at once.
    Target enabled = target("disabled", {tcp("ssh", 22)}, 5);
    registry.updateTarget(enabled);
    EXPECT_TRUE(waitUntil([&] { return sensor->callCount("disabled") == 1; }, 2s));
    Target withService = target("empty", {tcp("ssh", 22)}, 5);
    registry.updateTarget(withService);
    EXPECT_TRUE(waitUntil([&] { return sensor->callCount("empty") == 1; }, 2s));
}

TEST_F(ScanSchedulerTest, OneResultsReadyNotificationPerBurstUntilTaken) {
    registry.addTarget(target("alpha", {tcp("a", 1), tcp("b", 2), tcp("c", 3), tcp("d", 4), tcp("e", 5)}));
    startScheduler();
    ASSERT_TRUE(waitUntil([&] { return sink.complete == 1; }, 3s));
    EXPECT_EQ(sink.ready, 1);
    // Nothing was taken during the pass, so its five results shared one notice. Taking them lets
    // the next result give a new one.
    const auto burst = scheduler->takeResults();
    ASSERT_EQ(burst.size(), 5u);
    EXPECT_EQ(burst[0].serviceName, "a");
    EXPECT_EQ(burst[4].serviceName, "e");

    // The target follows the global period of 60 s, so this makes it due for a second burst.
    clock.now += 60;
    ASSERT_TRUE(waitUntil([&] { return sink.complete == 2; }, 3s));
    EXPECT_EQ(sink.ready, 2);
    EXPECT_EQ(scheduler->takeResults().size(), 5u);
    EXPECT_TRUE(scheduler->takeResults().empty());
}

// Results recorded in several batches before the window takes them are still one notice.
TEST_F(ScanSchedulerTest, BatchesRecordedBeforeTheResultsAreTakenGiveOneNotice) {
    registry.addTarget(target("alpha", {tcp("a", 1), tcp("b", 2), tcp("c", 3)}));
    // Each probe outlasts the writer's gather time, so each result is a batch of its own.
    sensor->script("alpha", {ProbeStatus::Available, 150ms});
    startScheduler();
    ASSERT_TRUE(waitUntil([&] { return sink.complete == 1; }, 5s));
    EXPECT_EQ(sink.ready, 1);
    EXPECT_EQ(scheduler->takeResults().size(), 3u);
}

TEST_F(ScanSchedulerTest, PassLinesOncePerBurstEvenWhenPassesOverlap) {
    registry.addTarget(target("slow", {tcp("ssh", 22)}));
    sensor->script("slow", {ProbeStatus::Available, 300ms});
    startScheduler();
    // The slow probe must be running before the second target is added, or both could land in the
    // same pass and nothing would overlap.
    ASSERT_TRUE(waitUntil([&] { return sensor->callCount("slow") == 1; }, 2s));
    // A target added while the slow probe runs joins the burst without a new start.
    registry.addTarget(target("quick", {tcp("ssh", 22), tcp("web", 80)}));
    ASSERT_TRUE(waitUntil([&] { return sensor->callCount("quick") == 2; }, 2s));
    // The burst is complete once no probe of either host is left, so the quick host finishing
    // first gives no line of its own.
    ASSERT_TRUE(waitUntil([&] { return sink.complete == 1; }, 2s));

    auto& lines = testsupport::LogCapture::process();
    EXPECT_EQ(lines.count("Scan scheduler: scan pass starting (1 probes)"), 1);
    EXPECT_EQ(lines.count("Scan scheduler: scan pass starting"), 1);
    EXPECT_EQ(lines.count("Scan scheduler: scan pass complete"), 1);
    EXPECT_EQ(sink.started, 1);

    // Both hosts are due at the same moment now, so one pass holds them: one probe for "slow" and
    // two for "quick".
    clock.now += 60;
    ASSERT_TRUE(waitUntil([&] { return sink.complete == 2; }, 3s));
    EXPECT_EQ(lines.count("Scan scheduler: scan pass starting (3 probes)"), 1);
    EXPECT_EQ(lines.count("Scan scheduler: scan pass complete"), 2);
    EXPECT_EQ(sink.started, 2);
}

TEST_F(ScanSchedulerTest, StopCutsRunningProbesShortRecordsNoneOfThemAndNothingAfterClose) {
    // The first service of "alpha" takes 5 s, so the stop comes during it and the other two are
    // still waiting.
    registry.addTarget(target("alpha", {tcp("one", 1), tcp("two", 2), tcp("three", 3)}));
    registry.addTarget(target("quick", {tcp("ssh", 22)}));
    sensor->script("alpha", {ProbeStatus::Timeout, 5000ms});
    startScheduler();
    ASSERT_TRUE(waitUntil([&] { return sensor->finished() == 1 && sensor->running() == 1; }, 2s));
    // The row of "quick" has to be stored before the stop, so that the row counts afterwards show
    // whether the stop added anything.
    ASSERT_TRUE(waitUntil([&] { return rowCount("scan_results") == 1; }, 2s));

    const auto stopStart = std::chrono::steady_clock::now();
    scheduler->stop();
    // Well inside the probe's five seconds; the figure itself is measured by a bench.
    EXPECT_LT(std::chrono::steady_clock::now() - stopStart, 3s);
    EXPECT_EQ(sensor->running(), 0);
    EXPECT_EQ(sensor->cutShort(), 1u);
    const auto results = scheduler->takeResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].hostname, "quick");
    EXPECT_EQ(rowCount("scan_results"), 1);
    auto& lines = testsupport::LogCapture::process();
    EXPECT_EQ(lines.count("Scan probe: alpha / one cut short by stop"), 1);
    EXPECT_EQ(lines.count("Scan probe: alpha / one => "), 0);
    EXPECT_EQ(lines.count("Scan scheduler stopped"), 1);

    database->close();
    const int readsAtStop = clock.steadyReads;
    // Makes both targets overdue, so a planner still at work would also start probes, which the
    // call count at the end would show.
    clock.now += 600;
    // A planner reads its clock once a pass: once another one, started now, has planned
    // three passes, a planner left running would have planned passes too.
    TargetRegistry noTargets;
    SetClock otherClock;
    CountingSink otherSink;
    ScanScheduler::Seams other = seams();
    // The witness has its own targets, clock and sensor, so any further read of the fixture's
    // clock could come only from the stopped scheduler. It has nothing to probe, so it runs
    // without a database.
    other.registry = &noTargets;
    other.clock = &otherClock;
    other.makeSensor = [] { return std::make_shared<ScriptedSensor>(); };
    ScanScheduler witness(config, nullptr, &otherSink, other);
    witness.start();
    ASSERT_TRUE(waitUntil([&] { return otherClock.steadyReads >= 3; }, 60s));
    witness.stop();
    EXPECT_EQ(clock.steadyReads, readsAtStop) << "the stopped scheduler went on planning";
    // The first probe of "alpha" and the one of "quick"; the two services behind the cut probe
    // were not started.
    EXPECT_EQ(sensor->calls().size(), 2u);
    EXPECT_EQ(rowCount("scan_results"), 1);
}

TEST_F(ScanSchedulerTest, ProbesRunToTheirEndAgainAfterARestart) {
    registry.addTarget(target("alpha", {tcp("one", 1)}, 30));
    sensor->script("alpha", {ProbeStatus::Available, 5000ms});
    startScheduler();
    ASSERT_TRUE(waitUntil([&] { return sensor->running() == 1; }, 2s));
    scheduler->stop();
    ASSERT_EQ(sensor->cutShort(), 1u);

    sensor->script("alpha", {ProbeStatus::Available, 100ms});
    // The whole period of "alpha", so it is due after the restart even if the cut probe counted as
    // a scan.
    clock.now += 30;
    scheduler->start();
    const auto results = collect(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, ProbeStatus::Available);
    // Still the one from before: the stop does not reach into the new run and cut its probe as
    // well.
    EXPECT_EQ(sensor->cutShort(), 1u);
}

TEST_F(ScanSchedulerTest, EveryResultIsRecordedBeforeItIsHandedOver) {
    registry.addTarget(target("alpha", {tcp("ssh", 22), Service("web", Protocol::HTTP, 80)}));
    sensor->script("alpha", {ProbeStatus::Refused, 0ms});
    // The -1 stands for "no notice yet", so that only the first notice sets the value.
    std::atomic<int> rowsAtFirstHandOver{-1};
    // Looks into the database file from inside the notice itself, before anybody could take the
    // results.
    sink.onReady = [&] {
        if (rowsAtFirstHandOver < 0) rowsAtFirstHandOver = rowCount("scan_results");
    };
    startScheduler();
    ASSERT_TRUE(waitUntil([&] { return sink.complete == 1; }, 3s));
    // One or two rows, depending on whether the writer saved both results in one batch.
    EXPECT_GE(rowsAtFirstHandOver, 1);
    EXPECT_EQ(scheduler->takeResults().size(), 2u);
    EXPECT_EQ(rowCount("scan_results"), 2);
    EXPECT_EQ(rowCount("latest_scan_results"), 2);
    EXPECT_EQ(rowCount("scan_daily"), 2);
}

TEST_F(ScanSchedulerTest, ClockSetBackDoesNotHoldHostsOff) {
    registry.addTarget(target("alpha", {tcp("ssh", 22)}));
    startScheduler();
    ASSERT_TRUE(waitUntil([&] { return sensor->finished() == 1; }, 2s));
    // The last scan now lies an hour ahead. A plain comparison of elapsed time would see -3600 s
    // against a period of 60 s and leave the host alone until the clock had caught up.
    clock.now -= 3600;
    EXPECT_TRUE(waitUntil([&] { return sensor->callCount("alpha") == 2; }, 2s));
}

TEST_F(ScanSchedulerTest, ScanNowMakesEveryEnabledTargetDueAtOnce) {
    registry.addTarget(target("alpha", {tcp("ssh", 22)}, 600));
    registry.addTarget(target("beta", {tcp("ssh", 22), tcp("web", 80)}));
    registry.addTarget(target("off", {tcp("ssh", 22)}, 0, false));
    startScheduler();
    // One probe for "alpha" and two for "beta". The clock does not move afterwards, so the second
    // round can come only from scanNow.
    ASSERT_TRUE(waitUntil([&] { return sensor->finished() == 3; }, 2s));
    scheduler->scanNow();
    EXPECT_TRUE(waitUntil([&] { return sensor->callCount("alpha") == 2 && sensor->callCount("beta") == 4; }, 2s))
        << "long before their periods are over";
    EXPECT_EQ(sensor->callCount("off"), 0u);
}

TEST_F(ScanSchedulerTest, WhileMonitoringIsPausedNoProbeStartsNotEvenForScanNow) {
    std::atomic<int> passes{0};
    ScanScheduler::Seams chosen = seams();
    // Reports an active adapter throughout, so the pause tested here is the user's and not the one
    // for a lost link. Its calls count the passes.
    chosen.hasActiveAdapter = [&] {
        ++passes;
        return true;
    };
    registry.addTarget(target("alpha", {tcp("ssh", 22)}, 30));
    startScheduler(std::move(chosen));
    ASSERT_TRUE(waitUntil([&] { return sensor->finished() == 1; }, 2s));

    scheduler->setMonitoringPaused(true);
    EXPECT_TRUE(scheduler->monitoringPaused());
    // Passes run one after another: once a new one starts, none planned before the pause is left.
    const int paused = passes;
    ASSERT_TRUE(waitUntil([&] { return passes > paused; }, 2s));
    clock.now += 30;
    // By now "alpha" is due in two ways, by its period and by this request, and neither may start
    // a probe during the pause.
    scheduler->scanNow();
    const int due = passes;
    ASSERT_TRUE(waitUntil([&] { return passes >= due + 3; }, 2s)) << "passes go on being planned";
    EXPECT_EQ(sensor->callCount("alpha"), 1u);
    EXPECT_EQ(testsupport::LogCapture::process().count("Monitoring paused by the user"), 1);

    scheduler->setMonitoringPaused(false);
    EXPECT_TRUE(waitUntil([&] { return sensor->callCount("alpha") == 2; }, 2s)) << "due again once resumed";
}

TEST_F(ScanSchedulerTest, StartTwiceAndStopWithoutStart) {
    {
        // Stopping a scheduler that was not started must return quietly, without the line that a
        // real stop logs.
        ScanScheduler idle(config, database, &sink);
        idle.stop();
    }
    EXPECT_EQ(testsupport::LogCapture::process().count("Scan scheduler stopped"), 0);

    startScheduler(4);
    // A second start on a running scheduler has no effect; one that began again would log its
    // start line twice.
    scheduler->start();
    EXPECT_EQ(testsupport::LogCapture::process().count("Scan scheduler started with 4 probe workers"), 1);
}

TEST_F(ScanSchedulerTest, RestartKeepsTheLastScanTimes) {
    registry.addTarget(target("alpha", {tcp("ssh", 22)}, 30));
    startScheduler();
    ASSERT_TRUE(waitUntil([&] { return sensor->finished() == 1; }, 2s));
    scheduler->stop();
    scheduler->start();
    // Gives the restarted planner several chances to probe "alpha", which it would take if it had
    // forgotten the scan before the stop.
    ASSERT_TRUE(passesRun(3));
    EXPECT_EQ(sensor->callCount("alpha"), 1u);
    clock.now += 30;
    EXPECT_TRUE(waitUntil([&] { return sensor->callCount("alpha") == 2; }, 2s));
}

// One protocol and what its probe should be asked for; expected is the HTTP status, -1 for
// protocols that have none.
struct RunProbeCase {
    Protocol protocol;
    std::uint16_t port;
    const char* kind;
    std::int32_t expected;
    const char* details;  // as the scripted sensor reports them
};

TEST(RunProbe, CallsTheProbeOfTheProtocolAndBuildsTheResult) {
    // With an empty hostname the probe has to fall back to the IP address.
    Target t = target("", {}, 0);
    t.ipAddress = "127.0.0.1";
    // Entered under the service name used below. The service itself carries 200, so the HTTP
    // probes must be asked for 204 to show that the target's override wins.
    t.httpProbeOverrides["web"] = 204;
    const RunProbeCase cases[] = {{Protocol::ICMP, 0, "ICMP", -1, ""},
                                  {Protocol::TCP, 22, "TCP", -1, ""},
                                  {Protocol::UDP, 53, "UDP", -1, ""},
                                  {Protocol::HTTP, 80, "HTTP", 204, "HTTP:200"},
                                  {Protocol::HTTPS, 443, "HTTPS", 204, "HTTP:200"}};
    for (const auto& c : cases) {
        ScriptedSensor sensor;
        // The latency of 7 is there to be found again in the result, which shows that the sensor's
        // answer is passed on.
        sensor.script("127.0.0.1", {ProbeStatus::Available, 0ms, 7});
        ScanJob job{std::make_shared<const Target>(t), Service("web", c.protocol, c.port, false, 200), 1234};
        const ScanResult result = ScanScheduler::runProbe(&sensor, job);
        ASSERT_EQ(sensor.calls().size(), 1u) << c.kind;
        const auto call = sensor.calls()[0];
        EXPECT_EQ(call.kind, c.kind);
        EXPECT_EQ(call.host, "127.0.0.1");
        EXPECT_EQ(call.port, c.port);
        EXPECT_EQ(call.expectedStatus, c.expected);
        EXPECT_EQ(call.timeoutMs, 5000);
        // The result carries the target's hostname even when the address came from its IP.
        EXPECT_EQ(result.hostname, "");
        EXPECT_EQ(result.serviceName, "web");
        EXPECT_EQ(result.protocol, c.protocol);
        EXPECT_EQ(result.port, c.port);
        EXPECT_EQ(result.status, ProbeStatus::Available);
        EXPECT_EQ(result.latencyMs, 7);
        EXPECT_EQ(result.scannedAt, 1234);
        EXPECT_EQ(result.details, c.details) << c.kind;
    }
}

TEST(RunProbe, HostnameIsPreferredOverTheAddress) {
    Target t = target("named.example", {}, 0);
    t.ipAddress = "127.0.0.9";
    ScriptedSensor sensor;
    ScanScheduler::runProbe(&sensor, {std::make_shared<const Target>(t), tcp("ssh", 22), 1});
    ASSERT_EQ(sensor.calls().size(), 1u);
    EXPECT_EQ(sensor.calls()[0].host, "named.example");
}

TEST(RunProbe, UnknownProtocolIsAnErrorWithoutProbing) {
    ScriptedSensor sensor;
    const Target t = target("alpha", {}, 0);
    // The value 9 matches no protocol. The result is an error with latency -1, made without the
    // sensor, yet it still carries the hostname and the time of its job.
    const ScanResult result =
        ScanScheduler::runProbe(&sensor, {std::make_shared<const Target>(t), Service("odd", static_cast<Protocol>(9), 7), 5});
    EXPECT_TRUE(sensor.calls().empty());
    EXPECT_EQ(result.status, ProbeStatus::Error);
    EXPECT_EQ(result.latencyMs, -1);
    EXPECT_EQ(result.hostname, "alpha");
    EXPECT_EQ(result.scannedAt, 5);
}

}  // namespace

/*
 * Runs a real ScanScheduler against a scripted sensor, a wall clock the test moves and an adapter
 * check the test switches, and looks at what gets probed, stored, logged and alarmed while no
 * adapter is active. The scheduler asks for the adapter through a seam that also counts the
 * questions, and runPasses uses that count to know that passes went by. It then stops the
 * scheduler so that results are complete, feeds them to the alarm and starts it again. Hosts have
 * a 60 second period on the test's clock, so they fall due again only when a test moves it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "alerting/alarm_outputs.h"
#include "alerting/outage_alarm.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "scheduling/scan_scheduler.h"
#include "scheduling/scan_sink.h"
#include "scripted_sensor.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "support/log_capture.h"
#include "support/program_runner.h"
#include "support/row_count.h"

namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

constexpr const char* kPaused = "No active network adapter: scanning paused";
constexpr const char* kResumed = "Network adapter back: scanning resumed";

// Wall time stands still until a test moves it, so due times are exact, while steady time is the
// machine's own. The value is atomic because the scheduler reads it while the test writes.
class SetClock : public Clock {
public:
    std::int64_t wallSeconds() const override { return now; }
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
    std::atomic<std::int64_t> now{1'700'000'000};
};

// Keeps the pause changes in the order they came. They arrive from the scheduler while the test
// reads, so both sides take the mutex and recorded() hands out a copy.
class PauseRecordingSink : public ScanSink {
public:
    void passStarted() override {}
    void resultsReady() override {}
    void passComplete() override {}
    void scanningPaused(bool paused) override {
        std::lock_guard lock(mutex);
        changes.push_back(paused);
    }
    std::vector<bool> recorded() {
        std::lock_guard lock(mutex);
        return changes;
    }
    std::mutex mutex;
    std::vector<bool> changes;
};

class CountingOutputs : public AlarmOutputs {
public:
    void playAlarm() override { ++alarms; }
    void showNotification(const std::string&, const std::string&) override { ++notifications; }
    int alarms = 0;
    int notifications = 0;
};

Target target(const std::string& hostname, const std::string& ipAddress = {}) {
    Target t;
    t.hostname = hostname;
    t.ipAddress = ipAddress;
    t.services = {Service("ssh", Protocol::TCP, 22)};
    t.scanPeriod = 60;
    return t;
}

// Remote hosts time out (as they would with the link gone); loopback ones answer.
struct ScanPauseTest : ::testing::Test {
    // Both lists hold a name, an IPv4 and an IPv6 address, so the loopback decision meets all
    // three forms.
    const std::vector<std::string> remote{"far.example.net", "10.1.2.3", "fd00::7"};
    const std::vector<std::string> local{"127.0.0.1", "localhost", "::1"};

    // Declared first and so destroyed last, after the members that use files in it.
    testsupport::TempDir dir;
    std::shared_ptr<AppConfig> config = std::make_shared<AppConfig>((dir.path() / "skerrywatch.conf").string());
    std::shared_ptr<DatabaseManager> database = std::make_shared<DatabaseManager>();
    TargetRegistry registry;
    SetClock clock;
    std::shared_ptr<ScriptedSensor> sensor = std::make_shared<ScriptedSensor>();
    PauseRecordingSink sink;
    std::atomic<bool> online{false};
    std::atomic<int> checks{0};
    std::unique_ptr<ScanScheduler> scheduler;
    CountingOutputs outputs;
    std::unique_ptr<OutageAlarm> alarm;
    std::vector<ScanResult> taken;

    void SetUp() override {
        ASSERT_TRUE(database->open((dir.path() / "skerrywatch.db").string()));
        ASSERT_TRUE(database->migrate());
        registry.load(database);
        for (const std::string& host : remote) {
            registry.addTarget(target(host));
            sensor->script(host, {ProbeStatus::Timeout, 0ms, -1});
        }
        // These get no script, so the sensor answers them with its default.
        for (const std::string& host : local) registry.addTarget(target(host));
        // A name that is not loopback, even with a loopback address noted beside it.
        registry.addTarget(target("intranet", "127.0.0.9"));
        sensor->script("intranet", {ProbeStatus::Timeout, 0ms, -1});
        alarm = std::make_unique<OutageAlarm>(config.get(), &outputs, clock);
        // The capture is shared by the whole process; without this, lines of earlier tests would
        // be counted too.
        testsupport::LogCapture::process().clear();
    }
    void TearDown() override {
        if (scheduler) scheduler->stop();
    }

    void startScheduler(bool initiallyOnline) {
        // Set before the start, so that the very first pass already sees the wanted state.
        online = initiallyOnline;
        ScanScheduler::Seams seams;
        seams.registry = &registry;
        seams.makeSensor = [this] { return sensor; };
        seams.clock = &clock;
        seams.passInterval = 20ms;
        seams.workerCount = 4;
        seams.hasActiveAdapter = [this] {
            ++checks;
            return online.load();
        };
        scheduler = std::make_unique<ScanScheduler>(config, database, &sink, seams);
        scheduler->start();
    }

    // Lets a number of passes run, then hands what arrived to the alarm as the window does.
    void runPasses(int count) {
        // Sampled first so that only new checks count: with 3 seen and a count of 5, the wait ends
        // at 8.
        const int before = checks;
        ASSERT_TRUE(waitUntil([&] { return checks >= before + count; }, 5s));
        // A probe still running at the stop would be cut short and leave no result, so the probes
        // have to end first.
        waitUntil([&] { return sensor->running() == 0; }, 5s);
        scheduler->stop();  // every result of a finished probe is handed over
        const std::vector<ScanResult> batch = scheduler->takeResults();
        alarm->processResults(batch, registry.targets());
        taken.insert(taken.end(), batch.begin(), batch.end());
        // The last scan times survive the restart, so this alone makes no host due again.
        scheduler->start();
    }

    std::size_t calls(const std::string& host) const { return sensor->callCount(host); }
    int storedRows(const std::string& host) {
        return testsupport::rowCount(dir.path() / "skerrywatch.db", "scan_results", "hostname = '" + host + "'");
    }
    std::size_t lines(const char* text) {
        const auto all = testsupport::LogCapture::process().lines();
        return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
};

TEST_F(ScanPauseTest, APausedPassProbesOnlyLoopbackTargetsAndRecordsNothingElse) {
    startScheduler(false);
    runPasses(10);
    for (const std::string& host : local) {
        // The clock stands still, so of the ten or more passes only the first finds these hosts
        // due.
        EXPECT_EQ(calls(host), 1u) << host;
        EXPECT_EQ(storedRows(host), 1) << host;
    }
    for (const std::string& host : remote) {
        EXPECT_EQ(calls(host), 0u) << host;
        EXPECT_EQ(storedRows(host), 0) << host;
    }
    EXPECT_EQ(calls("intranet"), 0u);
    EXPECT_EQ(taken.size(), local.size());
    EXPECT_EQ(alarm->outageCount(), 0u);
    EXPECT_EQ(outputs.alarms, 0);
    EXPECT_EQ(outputs.notifications, 0);
    // Said once, though every pass found the link gone.
    EXPECT_EQ(lines(kPaused), 1u);
    EXPECT_EQ(lines(kResumed), 0u);
    // The sink hears of the change to paused, not of each pass that finds the link still gone.
    EXPECT_EQ(sink.recorded(), std::vector<bool>{true});
}

TEST_F(ScanPauseTest, TheFirstPassAfterTheLinkReturnsProbesEveryHostThatWasDue) {
    startScheduler(false);
    runPasses(5);
    clock.now += 30;  // half a period: none of the loopback hosts is due again
    online = true;
    // Seven probes in all: three loopback ones from the paused time, then the three remote hosts
    // and "intranet" once the link is back.
    ASSERT_TRUE(waitUntil([&] { return sensor->finished() >= local.size() + remote.size() + 1; }, 5s));
    // Further passes would show a host probed twice, and the stop inside puts the last rows into
    // the database before they are counted.
    runPasses(5);
    for (const std::string& host : remote) {
        EXPECT_EQ(calls(host), 1u) << host;
        EXPECT_EQ(storedRows(host), 1) << host;
    }
    EXPECT_EQ(calls("intranet"), 1u);
    for (const std::string& host : local) EXPECT_EQ(calls(host), 1u) << host;
    EXPECT_EQ(lines(kPaused), 1u);
    EXPECT_EQ(lines(kResumed), 1u);
    EXPECT_EQ(sink.recorded(), (std::vector<bool>{true, false}));
}

TEST_F(ScanPauseTest, HostsSkippedWhilePausedKeepTheirLastScanTime) {
    startScheduler(true);
    runPasses(5);
    for (const std::string& host : remote) ASSERT_EQ(calls(host), 1u) << host;

    // The link has to go before the clock moves; the other way round, a pass in between could find
    // the remote hosts due and probe them.
    online = false;
    clock.now += 61;  // every host is due again, but only the loopback ones may go
    runPasses(10);
    for (const std::string& host : remote) EXPECT_EQ(calls(host), 1u) << host;
    for (const std::string& host : local) EXPECT_EQ(calls(host), 2u) << host;

    // Back within the same second: the skipped hosts go at once, the others are not due.
    online = true;
    // The loopback hosts were scanned at the present clock value, the remote ones 61 seconds
    // before it, so only the remote ones are past their 60 seconds.
    runPasses(5);
    for (const std::string& host : remote) EXPECT_EQ(calls(host), 2u) << host;
    for (const std::string& host : local) EXPECT_EQ(calls(host), 2u) << host;
    // Starting online is no change and gives no entry; the list holds just the pause and the
    // return.
    EXPECT_EQ(sink.recorded(), (std::vector<bool>{true, false}));
}

}  // namespace

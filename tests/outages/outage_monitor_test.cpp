/*
 * Feeds hand-made scan results to an OutageMonitor and checks what it logs, announces and runs
 * when outages start and end. The fixture supplies a settable wall clock, outputs that only record
 * and two watched hosts. A test builds a monitor from these and passes it batches through feed,
 * which moves the clock before the monitor sees the results. The verdicts come back as one flag
 * per result; the other effects are read from the log, the recorded notifications or a file that
 * the alert command writes.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "alerting/alarm_outputs.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "outages/outage_monitor.h"
#include "storage/storage_test_support.h"

namespace {

using namespace std::chrono_literals;
using storagetest::StorageTest;
using testsupport::readFile;
using testsupport::waitUntil;

// This is 2027-01-15T08:00:00Z, a time that the alert command test expects as literal text, so
// changing the number breaks that test.
constexpr std::int64_t kStart = 1'800'000'000;

class SetClock : public Clock {
public:
    std::int64_t wallSeconds() const override { return now; }
    // Only wall time is under the test's control; steady time keeps running as usual.
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
    std::atomic<std::int64_t> now{kStart};
};

class RecordingOutputs : public AlarmOutputs {
public:
    void playAlarm() override { ++sounds; }
    void showNotification(const std::string& title, const std::string& message) override {
        notifications.push_back(title + ": " + message);
    }
    int sounds = 0;
    std::vector<std::string> notifications;
};

class OutageMonitorTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        config.load();
    }
    // Everything but Available carries the same reason text, which the log line and the command's
    // REASON are matched against.
    ScanResult check(const std::string& host, ProbeStatus status, std::int64_t at) {
        ScanResult r = storagetest::result(host, "HTTPS", status, -1, at, Protocol::TCP, 443);
        if (status != ProbeStatus::Available) r.reason = "no answer within 5000 ms";
        return r;
    }
    std::vector<bool> feed(OutageMonitor& monitor, std::vector<ScanResult> results) {
        // The clock moves to the time of the last result, so a batch must hold at least one:
        // back() of an empty vector is undefined.
        clock.now = results.back().scannedAt;
        return monitor.processResults(results, targets);
    }
    std::unique_ptr<OutageMonitor> monitor() {
        // The monitor gets the addresses of the fixture's outputs and clock, so it must not
        // outlive the fixture; the tests keep it in a local variable or a temporary.
        return std::make_unique<OutageMonitor>(config, db, &outputs, OutageMonitor::Seams{&clock, {}});
    }

    // The folder belongs to the base class, which is constructed before this member, so its path
    // is ready here.
    AppConfig config{(folder.path() / "skerrywatch.conf").string()};
    SetClock clock;
    RecordingOutputs outputs;
    std::vector<Target> targets = [] {
        Target a = storagetest::target("a.example", {storagetest::service("HTTPS", Protocol::TCP, 443)});
        a.ipAddress = "192.0.2.7";
        Target b = storagetest::target("b.example", {storagetest::service("HTTPS", Protocol::TCP, 443)});
        return std::vector<Target>{a, b};
    }();
};

TEST_F(OutageMonitorTest, ARecoveryIsLoggedInWordsAndNotifiedWithoutASound) {
    auto watcher = monitor();
    EXPECT_EQ(feed(*watcher, {check("a.example", ProbeStatus::Timeout, kStart)}), std::vector<bool>{true});
    EXPECT_TRUE(logs().contains("[INFO] outage started: a.example / HTTPS after 1 failed checks: no answer within"));
    EXPECT_TRUE(outputs.notifications.empty());
    // The outage lasted from kStart to kStart + 125, and 125 s is 2 * 60 + 5, hence "2 min 5 s" in
    // the log.
    EXPECT_EQ(feed(*watcher, {check("a.example", ProbeStatus::Available, kStart + 125)}), std::vector<bool>{false});
    EXPECT_TRUE(logs().contains("[INFO] recovered: a.example / HTTPS after 2 min 5 s"));
    EXPECT_EQ(outputs.notifications, std::vector<std::string>{"Skerrywatch: a.example is answering again on HTTPS."});
    EXPECT_EQ(outputs.sounds, 0);
}

TEST_F(OutageMonitorTest, SeveralRecoveriesShareOneNotificationAndNoneComesWhenNotificationsAreOff) {
    auto watcher = monitor();
    feed(*watcher, {check("a.example", ProbeStatus::Timeout, kStart), check("b.example", ProbeStatus::Timeout, kStart)});
    feed(*watcher, {check("a.example", ProbeStatus::Available, kStart + 60),
                    check("b.example", ProbeStatus::Available, kStart + 60)});
    // Two recoveries in one batch give a count instead of host names.
    EXPECT_EQ(outputs.notifications, std::vector<std::string>{"Skerrywatch: 2 services are answering again."});

    config.setOsNotifications(false);
    feed(*watcher, {check("a.example", ProbeStatus::Timeout, kStart + 120)});
    feed(*watcher, {check("a.example", ProbeStatus::Available, kStart + 180)});
    // The one notification is still that of the first recovery. With notifications off the second
    // adds none, yet its 180 - 120 = 60 s are logged.
    EXPECT_EQ(outputs.notifications.size(), 1u);
    EXPECT_TRUE(logs().contains("recovered: a.example / HTTPS after 1 min"));
}

TEST_F(OutageMonitorTest, TheSettingsDecideWhatCountsAndAreReadAtEachBatch) {
    auto watcher = monitor();
    ScanResult refused = check("a.example", ProbeStatus::Refused, kStart);
    // With the settings as loaded, a refused connection is no outage.
    EXPECT_EQ(feed(*watcher, {refused}), std::vector<bool>{false});
    config.setOutageOnRefused(true);
    config.setConfirmAfter(2);
    refused.scannedAt += 60;
    // Two failures are needed now, and the refusal from before the switch does not count towards
    // them: this is the first, and the one 60 s later confirms.
    EXPECT_EQ(feed(*watcher, {refused}), std::vector<bool>{false});
    refused.scannedAt += 60;
    EXPECT_EQ(feed(*watcher, {refused}), std::vector<bool>{true});
}

TEST_F(OutageMonitorTest, TheCommandRunsForOutageAndRecoveryWithTheEventInItsEnvironment) {
    const std::string out = (folder.path() / "events").string();
    // The loop appends one line of NAME=value pairs per event. The escaped dollar leaves the inner
    // expansion to eval, after $v has been filled in, and "-unset" prints a word for a variable
    // that is not set, which tells it apart from an empty one.
    config.setAlertCommand(
        "for v in EVENT HOST ADDRESS SERVICE PROTOCOL PORT STATUS REASON STARTED SECONDS; do "
        "eval \"printf '%s=%s;' $v \\\"\\${SKERRYWATCH_$v-unset}\\\"\"; done >> " + out + "; echo >> " + out);
    auto watcher = monitor();
    feed(*watcher, {check("a.example", ProbeStatus::Timeout, kStart)});
    // Waiting for the end of the first command keeps the two lines in the file whole and in order.
    ASSERT_TRUE(waitUntil([&] { return logs().contains("alert command for outage of a.example / HTTPS ended"); }, 20s));
    feed(*watcher, {check("a.example", ProbeStatus::Available, kStart + 90)});
    ASSERT_TRUE(waitUntil([&] { return logs().contains("alert command for recovery of a.example / HTTPS ended"); }, 20s));
    // SECONDS is unset while the outage has no end and 90 at the recovery. The recovery has its
    // own status but keeps the reason and start of the outage.
    EXPECT_EQ(readFile(out),
              "EVENT=outage;HOST=a.example;ADDRESS=192.0.2.7;SERVICE=HTTPS;PROTOCOL=TCP;PORT=443;STATUS=timeout;"
              "REASON=no answer within 5000 ms;STARTED=2027-01-15T08:00:00Z;SECONDS=unset;\n"
              "EVENT=recovery;HOST=a.example;ADDRESS=192.0.2.7;SERVICE=HTTPS;PROTOCOL=TCP;PORT=443;STATUS=available;"
              "REASON=no answer within 5000 ms;STARTED=2027-01-15T08:00:00Z;SECONDS=90;\n");
}

TEST_F(OutageMonitorTest, AnOpenOutageFromTheLastRunIsPickedUpAtConstruction) {
    // The temporary monitor is destroyed at the end of this statement, with its outage still open
    // in the database.
    feed(*monitor(), {check("b.example", ProbeStatus::Timeout, kStart)});
    auto next = monitor();
    // No batch has reached the new monitor yet, so this state can only come from its construction.
    EXPECT_TRUE(next->tracker().stateOf("b.example", "HTTPS")->inOutage);
    feed(*next, {check("b.example", ProbeStatus::Available, kStart + 5)});
    EXPECT_TRUE(logs().contains("recovered: b.example / HTTPS after 5 s"));
    EXPECT_EQ(db->openOutages().size(), 0u);
}

}  // namespace

/*
 * Feeds hand-made batches of scan results to an OutageAlarm and checks which host and service
 * pairs it announces, how many outages it keeps open, and what reaches sound, log and
 * notification. The fixture supplies a wall clock that moves only when a test sets it, outputs
 * that merely record, and a config in a temporary directory. Each batch goes in with a target
 * list, so a test can change targets, mode or time in between. Outages last from batch to batch
 * within one test, which makes the order of calls matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "alerting/alarm_outputs.h"
#include "alerting/outage_alarm.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "logging/logger.h"
#include "support/log_capture.h"
#include "support/program_runner.h"

namespace {

// Wall time stands still until a test assigns now, so thresholds can be checked to the second
// without waiting. Steady time is the real one.
class SetClock : public Clock {
public:
    std::int64_t wallSeconds() const override { return now; }
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
    std::int64_t now = 1'700'000'000;
};

// Stores the calls instead of making noise. titles and messages grow together, so one index names
// the same notification in both.
class RecordingOutputs : public AlarmOutputs {
public:
    void playAlarm() override { ++sounds; }
    void showNotification(const std::string& title, const std::string& message) override {
        titles.push_back(title);
        messages.push_back(message);
    }
    int sounds = 0;
    std::vector<std::string> titles;
    std::vector<std::string> messages;
};


// The warning messages logged since the last call.
std::vector<std::string> takeWarnings() {
    // The capture is shared by the whole process. The messages are taken out before the clear, so
    // the caller keeps them and the next call sees only later ones.
    auto& capture = testsupport::LogCapture::process();
    auto messages = capture.messages(LogLevel::Warn);
    capture.clear();
    return messages;
}

// An override of -1 follows the global alarm mode and a scan period of 0 the global period. Each
// target has both services, so a test can time out one and leave the other alone.
Target target(const std::string& hostname, int alarmModeOverride = -1, int scanPeriod = 0, bool enabled = true) {
    Target t;
    t.hostname = hostname;
    t.enabled = enabled;
    t.alarmModeOverride = alarmModeOverride;
    t.scanPeriod = scanPeriod;
    t.services = {Service("HTTP", Protocol::HTTP, 80), Service("SSH", Protocol::TCP, 22)};
    return t;
}

ScanResult result(const std::string& hostname, const std::string& service, ProbeStatus status) {
    ScanResult r;
    r.hostname = hostname;
    r.serviceName = service;
    r.status = status;
    return r;
}

// GoogleTest builds a new fixture for each test, so no outage carries over. The alarm is given the
// config, outputs and clock declared above it; keep it below them, so that they are built first
// and destroyed last.
struct OutageAlarmTest : ::testing::Test {
    testsupport::TempDir dir;
    AppConfig config{(dir.path() / "skerrywatch.conf").string()};
    SetClock clock;
    RecordingOutputs outputs;
    OutageAlarm alarm{&config, &outputs, clock};
    std::vector<Target> targets{target("alpha"), target("beta")};

    void SetUp() override {
        // Three periods of 60 s put the threshold of kAfterThreePeriods at 180 s.
        config.setScanPeriod(60);
        config.setAlarmMode(OutageAlarm::kOncePerOutage);
        config.setOsNotifications(true);
        // Drops warnings that earlier tests left in the shared capture, which would otherwise show
        // up in the log checks.
        takeWarnings();
    }

    // Feeds one time-out of alpha / HTTP and tells whether it was announced.
    bool timeoutAnnounced() {
        return !alarm.processResults({result("alpha", "HTTP", ProbeStatus::Timeout)}, targets).empty();
    }
};

TEST_F(OutageAlarmTest, EveryTimeoutModeAnnouncesEachTimeout) {
    config.setAlarmMode(OutageAlarm::kEveryTimeout);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(timeoutAnnounced()) << i;
    EXPECT_EQ(outputs.sounds, 3);
    EXPECT_EQ(alarm.outageCount(), 1u);
}

TEST_F(OutageAlarmTest, OncePerOutageModeAnnouncesAgainOnlyAfterTheOutageEnded) {
    int announced = 0;
    // Each announced time-out adds 1, so a sum of 1 means nine of the ten stayed quiet.
    for (int i = 0; i < 10; ++i) announced += timeoutAnnounced();
    EXPECT_EQ(announced, 1);

    EXPECT_TRUE(alarm.processResults({result("alpha", "HTTP", ProbeStatus::Available)}, targets).empty());
    EXPECT_EQ(alarm.outageCount(), 0u);
    EXPECT_TRUE(timeoutAnnounced());
    EXPECT_EQ(outputs.sounds, 2);
}

TEST_F(OutageAlarmTest, AfterThreePeriodsModeWaitsThreeWholePeriods) {
    config.setAlarmMode(OutageAlarm::kAfterThreePeriods);
    const std::int64_t first = clock.now;
    // All cases feed the same outage, so the times must rise: the one at 0 s opens it. With a
    // period of 60 s, 179 is still quiet and 180 announces; 240 and 241 show that later time-outs
    // are announced too, not just the one that crosses the threshold.
    const std::pair<int, bool> cases[] = {{0, false},   {60, false},  {120, false}, {179, false},
                                          {180, true},  {240, true},  {241, true}};
    for (const auto& [secondsAfterFirst, announce] : cases) {
        clock.now = first + secondsAfterFirst;
        EXPECT_EQ(timeoutAnnounced(), announce) << secondsAfterFirst << " s";
    }
}

TEST_F(OutageAlarmTest, AfterThreePeriodsModeUsesTheTargetsOwnPeriod) {
    config.setAlarmMode(OutageAlarm::kAfterThreePeriods);
    // Three periods of 10 s make 30 s; under the global 60 s the time-out at 30 s would stay
    // quiet.
    targets = {target("alpha", -1, 10)};
    const std::int64_t first = clock.now;
    EXPECT_FALSE(timeoutAnnounced());
    clock.now = first + 29;
    EXPECT_FALSE(timeoutAnnounced());
    clock.now = first + 30;
    EXPECT_TRUE(timeoutAnnounced());
}

// One second is a period of its own, not "no period": it does not fall back to the
// global sixty seconds.
TEST_F(OutageAlarmTest, AfterThreePeriodsModeKeepsATargetPeriodOfOneSecond) {
    config.setAlarmMode(OutageAlarm::kAfterThreePeriods);
    targets = {target("alpha", -1, 1)};
    const std::int64_t first = clock.now;
    EXPECT_FALSE(timeoutAnnounced());
    clock.now = first + 2;
    EXPECT_FALSE(timeoutAnnounced());
    clock.now = first + 3;
    EXPECT_TRUE(timeoutAnnounced());
}

TEST_F(OutageAlarmTest, RefusedAndErrorNeverAlarmAndEndTheOutage) {
    for (const ProbeStatus ending : {ProbeStatus::Refused, ProbeStatus::Error}) {
        // Also checks the pass before: in the once-per-outage mode the second pass can announce
        // only if Refused really ended the first outage.
        EXPECT_TRUE(timeoutAnnounced());
        EXPECT_TRUE(alarm.processResults({result("alpha", "HTTP", ending)}, targets).empty());
        EXPECT_EQ(alarm.outageCount(), 0u);
        EXPECT_TRUE(alarm.processResults({result("alpha", "HTTP", ending)}, targets).empty());
    }
    EXPECT_EQ(outputs.sounds, 2);
}

TEST_F(OutageAlarmTest, OutageAfterAnEndedOneStartsItsPeriodsAfresh) {
    config.setAlarmMode(OutageAlarm::kAfterThreePeriods);
    EXPECT_FALSE(timeoutAnnounced());
    // 600 s is well past the 180 s threshold, so the next time-out would be announced if the first
    // outage's start were still in use.
    clock.now += 600;
    alarm.processResults({result("alpha", "HTTP", ProbeStatus::Refused)}, targets);
    EXPECT_FALSE(timeoutAnnounced());
    clock.now += 180;
    EXPECT_TRUE(timeoutAnnounced());
}

TEST_F(OutageAlarmTest, ClockSetBackDoesNotHoldAnOngoingOutageOff) {
    config.setAlarmMode(OutageAlarm::kAfterThreePeriods);
    EXPECT_FALSE(timeoutAnnounced());
    // Measured from the old start, the elapsed time would now be -3600 s and the alarm would be
    // held off for 3780 s. The time-out that follows must therefore move the start to the new
    // time, after which 180 s are enough.
    clock.now -= 3600;
    EXPECT_FALSE(timeoutAnnounced());
    clock.now += 180;
    EXPECT_TRUE(timeoutAnnounced());
}

TEST_F(OutageAlarmTest, TargetOverrideAgainstTheGlobalMode) {
    targets = {target("alpha", -1), target("beta", OutageAlarm::kEveryTimeout)};
    int alpha = 0;
    int beta = 0;
    for (int i = 0; i < 3; ++i) {
        for (const auto& [host, service] : alarm.processResults({result("alpha", "HTTP", ProbeStatus::Timeout),
                                                                 result("beta", "HTTP", ProbeStatus::Timeout)},
                                                                targets)) {
            EXPECT_EQ(service, "HTTP");
            ++(host == "alpha" ? alpha : beta);
        }
    }
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(beta, 3);
}

TEST_F(OutageAlarmTest, TwoServicesInOneBatchGiveOneSoundTwoLinesOneNotification) {
    alarm.processResults({result("alpha", "HTTP", ProbeStatus::Timeout), result("beta", "SSH", ProbeStatus::Timeout)},
                         targets);
    EXPECT_EQ(outputs.sounds, 1);
    EXPECT_EQ(takeWarnings(),
              (std::vector<std::string>{"outage: alpha / HTTP", "outage: beta / SSH"}));
    ASSERT_EQ(outputs.messages.size(), 1u);
    EXPECT_EQ(outputs.titles[0], "Skerrywatch");
    EXPECT_EQ(outputs.messages[0], "2 services are not answering.");
}

TEST_F(OutageAlarmTest, OneServiceNotificationNamesHostAndService) {
    EXPECT_TRUE(timeoutAnnounced());
    ASSERT_EQ(outputs.messages.size(), 1u);
    EXPECT_EQ(outputs.messages[0], "alpha is not answering on HTTP.");
}

TEST_F(OutageAlarmTest, NotificationsSwitchedOffKeepSoundAndLogLines) {
    config.setOsNotifications(false);
    EXPECT_TRUE(timeoutAnnounced());
    EXPECT_EQ(outputs.sounds, 1);
    EXPECT_EQ(takeWarnings(), std::vector<std::string>{"outage: alpha / HTTP"});
    EXPECT_TRUE(outputs.messages.empty());
}

TEST_F(OutageAlarmTest, DisabledAndDeletedTargetsAreClearedByTheNextBatch) {
    config.setAlarmMode(OutageAlarm::kEveryTimeout);
    targets = {target("alpha"), target("beta"), target("gamma")};
    alarm.processResults({result("alpha", "HTTP", ProbeStatus::Timeout), result("beta", "SSH", ProbeStatus::Timeout),
                          result("gamma", "SSH", ProbeStatus::Timeout)},
                         targets);
    ASSERT_EQ(alarm.outageCount(), 3u);

    // beta disabled, gamma deleted; the batch is about alpha only.
    targets = {target("alpha"), target("beta", -1, 0, false)};
    alarm.processResults({result("alpha", "SSH", ProbeStatus::Available)}, targets);
    // Three outages become one. alpha / HTTP stays because the good result was for SSH, and
    // services are tracked apart; beta and gamma go although the batch has no result for them.
    EXPECT_EQ(alarm.outageCount(), 1u);

    // A disabled target's results are ignored altogether.
    EXPECT_TRUE(alarm.processResults({result("beta", "SSH", ProbeStatus::Timeout)}, targets).empty());
    EXPECT_EQ(alarm.outageCount(), 1u);
}

TEST_F(OutageAlarmTest, OncePerOutageAnnouncesAgainWhenATargetComesBackStillDown) {
    // Disabled, then deleted: either way the outage ends with the target, so the
    // first time-out after it returns starts a new, announced outage.
    const std::vector<Target> gone[] = {{target("alpha", -1, 0, false), target("beta")}, {target("beta")}};
    for (const auto& without : gone) {
        targets = {target("alpha"), target("beta")};
        EXPECT_TRUE(timeoutAnnounced());
        EXPECT_FALSE(timeoutAnnounced());

        targets = without;
        // The clean-up happens while a batch is processed, so one about beta is needed before
        // alpha's outage goes.
        alarm.processResults({result("beta", "SSH", ProbeStatus::Available)}, targets);
        EXPECT_EQ(alarm.outageCount(), 0u);

        targets = {target("alpha"), target("beta")};
        // The printed size tells the cases apart: 2 is disabled, 1 is deleted.
        EXPECT_TRUE(timeoutAnnounced()) << without.size();
        EXPECT_FALSE(timeoutAnnounced());
        alarm.processResults({result("alpha", "HTTP", ProbeStatus::Available)}, targets);
    }
    EXPECT_EQ(outputs.sounds, 4);
}

TEST_F(OutageAlarmTest, TheFirstOfTwoTargetsWithOneHostNameDecides) {
    config.setAlarmMode(OutageAlarm::kOncePerOutage);
    // The first alpha announces every time-out, the second would follow the global mode.
    const TargetSnapshot twice{target("alpha", OutageAlarm::kEveryTimeout), target("alpha")};
    // If the second alpha decided, the sizes would be 1, 0, 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(alarm.processResults({result("alpha", "HTTP", ProbeStatus::Timeout)}, twice).size(), 1u);

    // The first one disabled: its results are ignored, but the enabled second keeps the outage.
    const TargetSnapshot firstDisabled{target("alpha", -1, 0, false), target("alpha")};
    EXPECT_TRUE(alarm.processResults({result("alpha", "HTTP", ProbeStatus::Timeout)}, firstDisabled).empty());
    EXPECT_EQ(alarm.outageCount(), 1u);
}

TEST_F(OutageAlarmTest, ResultsOfUnknownHostsAreIgnored) {
    EXPECT_TRUE(alarm.processResults({result("nowhere", "HTTP", ProbeStatus::Timeout)}, targets).empty());
    EXPECT_EQ(alarm.outageCount(), 0u);
    EXPECT_EQ(outputs.sounds, 0);
}

TEST_F(OutageAlarmTest, FirstNonEmptyBatchSetsHasResults) {
    alarm.processResults({}, targets);
    EXPECT_FALSE(alarm.hasResults());
    alarm.processResults({result("alpha", "HTTP", ProbeStatus::Available)}, targets);
    EXPECT_TRUE(alarm.hasResults());
    EXPECT_EQ(alarm.outageCount(), 0u);
    EXPECT_EQ(outputs.sounds, 0);
}

TEST(OutageAlarmWithoutConfig, DecidesNothing) {
    RecordingOutputs outputs;
    // A null config makes the alarm ignore the batch: nothing is announced, and hasResults stays
    // false although the batch was not empty.
    OutageAlarm alarm(nullptr, &outputs);
    EXPECT_TRUE(alarm.processResults({result("alpha", "HTTP", ProbeStatus::Timeout)}, {target("alpha")}).empty());
    EXPECT_FALSE(alarm.hasResults());
}

}  // namespace

namespace {

TEST_F(OutageAlarmTest, GivenVerdictsDecideWhichResultsAreOutageResults) {
    // Refused counted by the outage rules; a time-out not yet confirmed does not sound.
    const auto announced = alarm.processResults(
        {result("alpha", "SSH", ProbeStatus::Refused), result("beta", "HTTP", ProbeStatus::Timeout)}, targets,
        {true, false});
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced.front(), (OutageAlarm::Key{"alpha", "SSH"}));
    EXPECT_EQ(alarm.outageCount(), 1u);
    // The same status as before, now with a false verdict, ends the outage.
    alarm.processResults({result("alpha", "SSH", ProbeStatus::Refused)}, targets, {false});
    EXPECT_EQ(alarm.outageCount(), 0u);
}

}  // namespace

/*
 * Feeds made-up HTTPS results to a certificate watch and checks three outcomes: the warnings it
 * returns, the lines it logs and the notifications it shows. Time is a plain number that the tests
 * move forward, so a day passes without waiting. The log capture is shared by the process, so it
 * is emptied before each test and whenever its warnings are read.
 */
#include <gtest/gtest.h>

#include "alerting/alarm_outputs.h"
#include "alerting/certificate_watch.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "i18n/languages.h"
#include "logging/logger.h"
#include "model/certificate_expiry.h"
#include "support/log_capture.h"
#include "support/program_runner.h"

namespace {

constexpr std::int64_t kDay = 86400;

// Wall time stands still until a test changes `now`; steady time is the real one.
class SetClock : public Clock {
public:
    std::int64_t wallSeconds() const override { return now; }
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
    std::int64_t now = 1'800'000'000;
};

// Counts sounds and keeps the message of each notification, leaving out its title.
class RecordingOutputs : public AlarmOutputs {
public:
    void playAlarm() override { ++sounds; }
    void showNotification(const std::string&, const std::string& message) override { messages.push_back(message); }
    int sounds = 0;
    std::vector<std::string> messages;
};

class CertificateWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config.setOsNotifications(true);
        testsupport::LogCapture::process().clear();
    }

    // An HTTPS result of web.test whose certificate ends `daysLeft` days from now.
    ScanResult https(double daysLeft, const std::string& service = "HTTPS") const
    {
        ScanResult result;
        result.hostname = "web.test";
        result.serviceName = service;
        result.protocol = Protocol::HTTPS;
        result.status = ProbeStatus::Available;
        // The end is relative to the clock at the time of the call, so the same `daysLeft` gives a
        // later end once `now` has moved. Fractions work: 2.5 days are 216000 seconds.
        result.certificateExpiresAt = clock.now + static_cast<std::int64_t>(daysLeft * kDay);
        return result;
    }

    std::vector<std::string> takeWarnings()
    {
        auto& capture = testsupport::LogCapture::process();
        auto lines = capture.messages(LogLevel::Warn);
        // Cleared after reading, so each call returns only the warnings since the one before.
        capture.clear();
        return lines;
    }

    testsupport::TempDir dir;
    // Members are built in this order: the configuration needs the directory's path, and the watch
    // takes the configuration, outputs and clock declared above it.
    AppConfig config{(dir.path() / "skerrywatch.conf").string()};
    SetClock clock;
    RecordingOutputs outputs;
    CertificateWatch watch{&config, &outputs, clock};
};

TEST_F(CertificateWatchTest, CrossingTheThresholdWarnsOnceAndAgainOnlyADayLater)
{
    EXPECT_TRUE(watch.processResults({https(40)}).empty());
    EXPECT_TRUE(takeWarnings().empty());

    EXPECT_EQ(watch.processResults({https(3)}).size(), 1u);
    EXPECT_EQ(takeWarnings(), std::vector<std::string>{"certificate: web.test / HTTPS expires in 3 days"});
    ASSERT_EQ(outputs.messages.size(), 1u);
    EXPECT_EQ(outputs.messages[0], "The certificate of HTTPS on web.test expires in 3 days.");

    // Ten hourly probes end 10 hours after the first warning, still within its day.
    for (int probe = 0; probe < 10; ++probe) {
        clock.now += 60 * 60;
        watch.processResults({https(2.5)});
    }
    EXPECT_TRUE(takeWarnings().empty()) << "once a day, not once a probe";
    EXPECT_EQ(outputs.messages.size(), 1u);

    // 10 + 14 hours make exactly 24 since the first warning, which is enough for the next one.
    clock.now += 14 * 60 * 60;
    watch.processResults({https(2)});
    EXPECT_EQ(takeWarnings(), std::vector<std::string>{"certificate: web.test / HTTPS expires in 2 days"});
    EXPECT_EQ(outputs.messages.size(), 2u);
    EXPECT_EQ(outputs.sounds, 0) << "a certificate never sounds the alarm";
}

TEST_F(CertificateWatchTest, ExpiredCertificateWarnsAndARenewedOneIsForgotten)
{
    watch.processResults({https(-2)});
    // The log keeps the negative number of days, while the notification says that the certificate
    // has expired.
    EXPECT_EQ(takeWarnings(), std::vector<std::string>{"certificate: web.test / HTTPS expires in -2 days"});
    EXPECT_EQ(outputs.messages.back(), "The certificate of HTTPS on web.test has expired.");

    // 90 days is far from the threshold, so this result clears the remembered warning. Without
    // that, the one a minute later would be silenced, as less than a day has passed.
    watch.processResults({https(90)});
    clock.now += 60;
    watch.processResults({https(5)});
    EXPECT_EQ(takeWarnings(), std::vector<std::string>{"certificate: web.test / HTTPS expires in 5 days"})
        << "a renewed certificate that comes close again warns at once";
}

TEST_F(CertificateWatchTest, ZeroDaysTurnsItOffAndUnknownEndsOrOtherResultsNeverWarn)
{
    // The same watch is used after each change of the setting, so it has to read the threshold
    // anew on each call.
    config.setCertificateWarningDays(0);
    EXPECT_TRUE(watch.processResults({https(1)}).empty());
    config.setCertificateWarningDays(14);
    ScanResult unknown = https(1);
    unknown.certificateExpiresAt = kCertificateExpiryUnknown;
    ScanResult plain = https(1, "TCP");
    // This result has no end at all, unlike the one above, whose end is present but marked
    // unknown.
    plain.certificateExpiresAt.reset();
    EXPECT_TRUE(watch.processResults({unknown, plain}).empty());
    EXPECT_TRUE(takeWarnings().empty());

    config.setOsNotifications(false);
    // The threshold itself counts: 14 days left warns and 15 does not. The warning is still
    // returned and logged with notifications off.
    EXPECT_EQ(watch.processResults({https(14), https(15, "Other")}).size(), 1u) << "14 of 14 days is under it";
    EXPECT_EQ(takeWarnings().size(), 1u);
    EXPECT_TRUE(outputs.messages.empty()) << "notifications turned off";
}

// The notification counts its days in the forms of the language: one, a few, many.
TEST_F(CertificateWatchTest, TheNotificationCountsDaysInTheFormsOfTheLanguage)
{
    struct Case {
        const char* language;
        double daysLeft;
        const char* message;
    };
    const Case cases[] = {
        {"en", 1, "The certificate of HTTPS on web.test expires in 1 day."},
        {"en", 2, "The certificate of HTTPS on web.test expires in 2 days."},
        {"pl", 1, "Certyfikat usługi HTTPS na web.test wygasa za 1 dzień."},
        {"pl", 3, "Certyfikat usługi HTTPS na web.test wygasa za 3 dni."},
        {"uk", 1, "Сертифікат служби HTTPS на web.test закінчиться за 1 день."},
        {"uk", 4, "Сертифікат служби HTTPS на web.test закінчиться за 4 дні."},
        {"uk", 11, "Сертифікат служби HTTPS на web.test закінчиться за 11 днів."},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(applyLanguage(c.language), c.language);
        outputs.messages.clear();
        // The clock does not move between cases, so a single watch would stay silent after its
        // first warning for this service.
        CertificateWatch fresh{&config, &outputs, clock};
        fresh.processResults({https(c.daysLeft)});
        ASSERT_EQ(outputs.messages.size(), 1u) << c.message;
        EXPECT_EQ(outputs.messages[0], c.message);
    }
    // The language outlasts the fixture, so English is set again for the tests that follow.
    applyLanguage("en");
    takeWarnings();
}

}  // namespace

/*
 * Runs outages through the program's own storage, scheduling and windows and checks the marks,
 * headers, table cells and translated reasons that come out. In the live test a probe result
 * travels from the shared scripted sensor through the scheduler and the event sink to the frame,
 * so the test changes the script or the clock and then pumps events until the host list catches
 * up. The outages window test skips the scheduler and stores finished records before the window
 * opens. The last test needs no window and switches the interface language, which the whole
 * process shares, to German and back.
 */
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <atomic>
#include <memory>

#include "base/clock.h"
#include "config/app_config.h"
#include "i18n/languages.h"
#include "net/adapter_source.h"
#include "outages/outage_monitor.h"
#include "outages/reason_text.h"
#include "outages/time_words.h"
#include "scheduling/scan_scheduler.h"
#include "scheduling/scripted_sensor.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "support/program_runner.h"
#include "themed_gui_environment.h"
#include "ui/host_list_marks.h"
#include "ui/host_list_panel.h"
#include "ui/main_frame.h"
#include "ui/main_window/sidebar.h"
#include "ui/outages_window.h"
#include "ui/scan_event_sink.h"

namespace {

using themed_gui::pumpUntil;

// A fixed second, so that expected times such as kStart + 30 can be written out exactly.
constexpr std::int64_t kStart = 1'800'000'000;

// Only wall time stands still until a test moves it. Steady time keeps running, so whatever is
// timed by steadyNow() still elapses.
class SetClock : public Clock {
public:
    std::int64_t wallSeconds() const override { return now; }
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
    // Atomic because the test advances it while the running scheduler holds a pointer to the same
    // clock.
    std::atomic<std::int64_t> now{kStart};
};

Target target(const std::string& hostname, const std::string& group, std::vector<Service> services,
              bool enabled = true) {
    Target t;
    t.hostname = hostname;
    // The loopback name doubles as its own address. Other hosts share one address from the range
    // reserved for documentation, which the tooltip check relies on.
    t.ipAddress = hostname == "127.0.0.1" ? hostname : "192.0.2.10";
    t.description = "watched by the test";
    t.group = group;
    t.services = std::move(services);
    // The live test moves the clock by the same 30 seconds to have the hosts probed again.
    t.scanPeriod = 30;
    t.enabled = enabled;
    return t;
}

// The main window on a real database, its results from the real scheduler on a
// scripted sensor, so every mark comes the way live results bring it.
class OutagesWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        config = std::make_shared<AppConfig>((home.path() / "skerrywatch.conf").string());
        config->setOsNotifications(false);
        database = std::make_shared<DatabaseManager>();
        ASSERT_TRUE(database->open((home.path() / "skerrywatch.db").string()));
        ASSERT_TRUE(database->migrate());
        registry.load(database);
        const Service ping("ICMP Ping", Protocol::ICMP, 0, false, 200);
        // The order matters: condition() takes positions in this list, so 0 is alpha, 1 is beta, 2
        // is the disabled gamma and 3 is the loopback host.
        registry.addTarget(target("alpha", "web", {ping}));
        registry.addTarget(target("beta", "web", {ping}));
        registry.addTarget(target("gamma", "", {ping}, false));
        registry.addTarget(target("127.0.0.1", "", {ping}));
    }
    // The scheduler stops first so that no more results are sent to the window. The frame goes
    // next, while the scheduler it was given by plain pointer still exists, and the scheduler is
    // freed before the sink it points to. The null checks serve tests that never started a
    // scheduler or opened a frame.
    void TearDown() override {
        if (scheduler) scheduler->stop();
        if (frame) themed_gui::destroyAndWait(frame);
        scheduler.reset();
        sink.reset();
    }
    // Call this after scripting the sensor, since probing begins before it returns.
    void openFrameAndScan() {
        // Reports no adapters, so the window does not depend on the network hardware of the
        // machine running the test.
        const net::AdapterSource noAdapters{[] { return std::vector<net::AdapterInfo>{}; },
                                            [](const net::AdapterInfo&) { return net::TrafficCounters{}; }};
        frame = new ui::MainFrame(config, database, registry, clock, noAdapters);
        ASSERT_TRUE(themed_gui::showAndWait(*frame)) << "the window was never shown with the focus";
        sink = std::make_unique<ui::ScanEventSink>(frame);
        ScanScheduler::Seams seams;
        seams.registry = &registry;
        // Hands out the same sensor each time, which is why a later script() call in a test
        // reaches a scheduler that is already running.
        seams.makeSensor = [this] { return sensor; };
        seams.clock = &clock;
        // Short passes let a step of the clock be noticed well within the ten seconds the test
        // waits.
        seams.passInterval = std::chrono::milliseconds(20);
        seams.workerCount = 4;
        scheduler = std::make_unique<ScanScheduler>(config, database, sink.get(), seams);
        frame->setScheduler(scheduler.get());
        scheduler->start();
    }
    ui::HostListPanel& list() { return *frame->sidebar().hostList(); }
    // An index past the end reads as NotScanned, so polling before the list has filled just
    // continues.
    HostCondition condition(std::size_t index) {
        const auto& all = list().conditions();
        return index < all.size() ? all[index] : HostCondition::NotScanned;
    }
    std::string header(const std::string& group) {
        for (std::size_t row = 0; row < list().rows().size(); ++row)
            if (list().rows()[row].isHeader && list().rows()[row].title == group) return list().headerText(row);
        return "missing";
    }

    // Declared first and therefore destroyed last, so the directory outlives the configuration and
    // database kept in it.
    testsupport::TempDir home;
    SetClock clock;
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<DatabaseManager> database;
    TargetRegistry registry;
    std::shared_ptr<ScriptedSensor> sensor = std::make_shared<ScriptedSensor>();
    std::unique_ptr<ui::ScanEventSink> sink;
    std::unique_ptr<ScanScheduler> scheduler;
    ui::MainFrame* frame = nullptr;
};

TEST_F(OutagesWindowTest, RowMarksAndGroupCountsFollowLiveResults) {
    sensor->script("alpha", {ProbeStatus::Timeout, std::chrono::milliseconds(0), -1});
    sensor->script("beta", {ProbeStatus::Available, std::chrono::milliseconds(0), 7});
    sensor->script("127.0.0.1", {ProbeStatus::Refused, std::chrono::milliseconds(0), -1});
    openFrameAndScan();
    EXPECT_EQ(condition(2), HostCondition::Disabled);
    ASSERT_TRUE(pumpUntil([&] {
        return condition(0) == HostCondition::InOutage && condition(1) == HostCondition::Answering &&
               condition(3) == HostCondition::Failing;
    }, 10000));
    // Only alpha counts as down. The refused loopback host is failing but not in an outage, so its
    // group keeps a bare header.
    EXPECT_EQ(header("WEB"), "WEB \u00b7 1 down");
    EXPECT_EQ(header("UNGROUPED"), "UNGROUPED");

    // The tooltip of a row names the host, its address, description and each service's state.
    const std::string tip = ui::hostTooltip(registry.targets()[0], frame->outageMonitor()->tracker(), false);
    // rfind with position 0 matches only at the very start, which leaves the text after "down
    // since " unchecked.
    EXPECT_EQ(tip.rfind("alpha\n192.0.2.10\nwatched by the test\nICMP Ping: timeout, down since ", 0), 0u) << tip;

    // The new answer is scripted before the clock moves. In the other order the probe due at
    // kStart + 30 could still time out, and the outage would not end at that second.
    sensor->script("alpha", {ProbeStatus::Available, std::chrono::milliseconds(0), 5});
    clock.now += 30;
    ASSERT_TRUE(pumpUntil([&] { return condition(0) == HostCondition::Answering; }, 10000));
    EXPECT_EQ(header("WEB"), "WEB");
    // The recovery must close the existing record, not add a second one.
    ASSERT_EQ(database->outageHistory(0, true, 0).size(), 1u);
    EXPECT_EQ(database->outageHistory(0, true, 0).front().endedAt, kStart + 30);

    // Offline, every host but the loopback one waits.
    wxQueueEvent(frame, new wxCommandEvent(ui::EVT_SCANNING_PAUSED, 0));
    ASSERT_TRUE(pumpUntil([&] { return condition(0) == HostCondition::Paused; }));
    EXPECT_EQ(condition(1), HostCondition::Paused);
    EXPECT_EQ(condition(2), HostCondition::Disabled);
    EXPECT_EQ(condition(3), HostCondition::Failing);
    // wxQueueEvent takes ownership of the event, which is handled once pumpUntil runs the event
    // loop. The clock stands still here, yet alpha must return to Answering.
    wxQueueEvent(frame, new wxCommandEvent(ui::EVT_SCANNING_RESUMED, 0));
    ASSERT_TRUE(pumpUntil([&] { return condition(0) == HostCondition::Answering; }));
}

TEST_F(OutagesWindowTest, TheOutagesWindowListsNewestFirstFiltersAndSavesTheShownRowsAsCsv) {
    std::vector<OutageRecord> outages(3);
    const char* hosts[] = {"alpha", "beta", "alpha"};
    for (std::size_t i = 0; i < outages.size(); ++i) {
        outages[i].hostname = hosts[i];
        outages[i].serviceName = "ICMP Ping";
        // Starts lie ten minutes apart, at kStart - 3600, - 3000 and - 2400, so newest first puts
        // the third record in row 0 and beta in row 1.
        outages[i].startedAt = kStart - 3600 + static_cast<std::int64_t>(i) * 600;
        // An end of 0 marks an outage still going on, shown as "ongoing". The others last 125
        // seconds, which reads "2 min 5 s".
        outages[i].endedAt = i == 2 ? 0 : outages[i].startedAt + 125;
        outages[i].reason = i == 1 ? "no echo reply within 5000 ms" : "the port is closed: Connection refused";
    }
    ASSERT_TRUE(database->saveOutages(outages));

    const net::AdapterSource noAdapters{[] { return std::vector<net::AdapterInfo>{}; },
                                        [](const net::AdapterInfo&) { return net::TrafficCounters{}; }};
    frame = new ui::MainFrame(config, database, registry, clock, noAdapters);
    auto* window = new ui::OutagesWindow(frame, database, clock);
    ASSERT_TRUE(themed_gui::showAndWait(*window));
    ASSERT_EQ(window->list()->GetItemCount(), 3);
    EXPECT_EQ(window->list()->GetItemText(0, 3), "ongoing");
    EXPECT_EQ(window->list()->GetItemText(1, 0), "beta");
    EXPECT_EQ(window->list()->GetItemText(1, 4), "2 min 5 s");
    EXPECT_EQ(window->list()->GetItemText(1, 5), "no echo reply within 5000 ms");

    // Capitals must match "Connection refused", so the filter searches the reason and ignores
    // case. Both alpha records stay and beta drops out.
    window->filterField()->SetValue("REFUSED");
    ASSERT_TRUE(pumpUntil([&] { return window->list()->GetItemCount() == 2; }));
    EXPECT_EQ(window->shown().front().hostname, "alpha");

    const std::filesystem::path file = home.path() / "outages.csv";
    ASSERT_TRUE(window->saveCsv(wxString::FromUTF8(file.string())));
    const std::string csv = testsupport::readFile(file);
    EXPECT_EQ(csv.rfind("host,service,started,ended,seconds,reason\r\nalpha,ICMP Ping,", 0), 0u) << csv;
    // One line for the header and one for each of the two rows left by the filter.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);
    EXPECT_EQ(csv.find("beta"), std::string::npos);
    window->Destroy();
}

// Reasons the program writes come in the interface language; what the system said,
// names and numbers stay as they are; a reason of no known form is left alone.
TEST(OutageTexts, ReasonsAndDurationsSpeakTheInterfaceLanguage) {
    // The German texts are all collected before the language goes back to English, which the last
    // check needs.
    ASSERT_EQ(applyLanguage("de"), "de");
    const std::string refused = translatedReason("the connection failed: Connection refused");
    const std::string unresolved = translatedReason("the name x.example could not be resolved: Name or service not known");
    const std::string status = translatedReason("the server answered with status 503, not 200");
    const std::string unknown = translatedReason("something the probe has never said");
    const std::string header = ui::headerWithCount("WEB", 2);
    // 176400 seconds, two days and one hour.
    const std::string days = localDurationInWords(86400 * 2 + 3600);
    applyLanguage("en");
    EXPECT_EQ(refused, "die Verbindung ist fehlgeschlagen: Connection refused");
    EXPECT_EQ(unresolved, "der Name x.example konnte nicht aufgelöst werden: Name or service not known");
    EXPECT_EQ(status, "der Server antwortete mit Status 503, nicht 200");
    EXPECT_EQ(unknown, "something the probe has never said");
    EXPECT_EQ(header, "WEB \u00b7 2 ausgefallen");
    EXPECT_EQ(days, "2 d 1 h");
    EXPECT_EQ(translatedReason("the connection failed: Connection refused"), "the connection failed: Connection refused");
}

}  // namespace

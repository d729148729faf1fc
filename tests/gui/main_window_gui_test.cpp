/*
 * Tests the main window as a whole on a real database and settings file: host selection, cards,
 * deletion, quitting, saved geometry, the tray and a change of language. History and settings are
 * put in place before openFrame(), because the window reads them as it opens. For live results,
 * startScheduler() runs the real scheduler on a scripted sensor; results go through the event sink
 * to the window, and the test pumps the event loop until the cards show them. The scheduler has no
 * database, so uptime figures, which are read from there, change only through rows a test stores
 * itself.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/uiaction.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/clock.h"
#include "config/app_config.h"
#include "i18n/languages.h"
#include "net/adapter_source.h"
#include "scheduling/scan_scheduler.h"
#include "scheduling/scripted_sensor.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "support/program_runner.h"
#include "themed_gui_environment.h"
#include "ui/card_page_view.h"
#include "ui/host_list_panel.h"
#include "ui/main_frame.h"
#include "ui/main_window/network_section.h"
#include "ui/main_window/sidebar.h"
#include "ui/main_window/target_view.h"
#include "ui/main_window/tray_section.h"
#include "ui/metric_card.h"
#include "ui/scan_event_sink.h"

namespace {

using themed_gui::pump;
using themed_gui::pumpUntil;

// The clock's starting time in seconds. storeHistory() places its rows before it, so they count as
// past.
constexpr std::int64_t kStart = 1'800'000'000;

// Wall time stands still until a test moves it, while steady time runs on as usual. Code that goes
// by wall seconds can thus be taken across a minute without waiting.
class SetClock : public Clock {
public:
    std::int64_t wallSeconds() const override { return now; }
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
    // Atomic because the scheduler is given this clock along with several workers, while the test
    // sets it from its own thread.
    std::atomic<std::int64_t> now{kStart};
};

// Ends the next modal dialog that opens with `answer`, from inside its modal loop.
class DialogAnswerer : public wxTimer {
public:
    // The timer must be running before the call that opens the dialog, as that call blocks until
    // the dialog ends. Tests therefore create the answerer first, in a block of its own.
    explicit DialogAnswerer(int answer) : answer_(answer) { Start(20); }
    void Notify() override {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog && dialog->IsModal()) {
                // Kept so that the test can check which dialog was answered once it is gone. It
                // stays empty if none opened.
                title = dialog->GetTitle();
                dialog->EndModal(answer_);
                // One answerer ends one dialog, so a second dialog that a test did not expect
                // would not be dismissed by it.
                Stop();
                return;
            }
        }
    }
    wxString title;

private:
    int answer_;
};

Service service(const std::string& name, Protocol protocol, std::uint16_t port) {
    return Service(name, protocol, port, false, 200);
}

Target target(const std::string& hostname, const std::string& ip, std::vector<Service> services,
              const std::string& group = {}) {
    Target t;
    t.hostname = hostname;
    t.ipAddress = ip;
    t.group = group;
    t.services = std::move(services);
    // Less than either of the clock steps, 59 and then 61 seconds, that the uptime test makes to
    // bring on new scans.
    t.scanPeriod = 30;
    return t;
}

ScanResult stored(const std::string& host, const Service& s, ProbeStatus status, std::int64_t latency,
                  std::int64_t at) {
    ScanResult r;
    r.hostname = host;
    r.serviceName = s.name;
    r.protocol = s.protocol;
    r.port = s.port;
    r.status = status;
    r.latencyMs = latency;
    r.scannedAt = at;
    return r;
}

// A translation catalogue built in memory: the .mo layout of a few texts.
class MemoryCatalogue : public wxTranslationsLoader {
public:
    // Writes the header, then a table of lengths and offsets for the originals, one for the
    // translations, and the strings last. The map hands the originals over in sorted order, as the
    // format wants them.
    explicit MemoryCatalogue(std::map<std::string, std::string> texts) {
        // The header entry names the charset, so that umlauts in the translations are read as
        // UTF-8. emplace() leaves an entry the caller already passed under this key as it is.
        texts.emplace("", "Content-Type: text/plain; charset=UTF-8\n");
        // Appends a 32-bit number with its low byte first, whatever the machine's own byte order:
        // 28 becomes the bytes 28, 0, 0, 0.
        const auto word = [this](std::uint32_t value) {
            for (int i = 0; i < 4; ++i) data_.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        };
        const auto count = static_cast<std::uint32_t>(texts.size());
        // The header is seven words of four bytes, so the first table starts at 28.
        const std::uint32_t tables = 28;
        // Each text takes eight bytes in each of the two tables, 16 in all. With the two texts of
        // the language test and the header entry, count is 3 and the strings start at 28 + 48 =
        // 76.
        std::uint32_t stringsAt = tables + 16 * count;
        word(0x950412de);
        word(0);
        word(count);
        word(tables);
        word(tables + 8 * count);
        // The last two words describe an optional hash table, and zero says there is none.
        word(0);
        word(0);
        std::string strings;
        // The first round writes the table of originals, the second that of translations. Strings
        // are collected apart and appended after both tables, which is what makes the offsets
        // computed from `stringsAt` come true.
        for (int side = 0; side < 2; ++side) {
            for (const auto& [original, translation] : texts) {
                const std::string& text = side == 0 ? original : translation;
                // The length leaves out the closing zero byte, but the offsets count it: "UPTIME"
                // is entered with length 6 and moves the next string on by 7.
                word(static_cast<std::uint32_t>(text.size()));
                word(stringsAt + static_cast<std::uint32_t>(strings.size()));
                strings += text;
                strings += '\0';
            }
        }
        data_ += strings;
    }
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString&) override {
        // The buffer is lent and not owned, so the bytes stay the property of this loader, and
        // `data_` must not change while they are being read. The language asked for plays no part.
        return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateNonOwned(data_.data(), data_.size()), domain);
    }
    // The toolkit looks here for a language to load, so the one the test sets has to be listed or
    // AddCatalog() would find nothing.
    wxArrayString GetAvailableTranslations(const wxString&) const override {
        wxArrayString languages;
        languages.Add("de");
        return languages;
    }

private:
    std::string data_;
};

// A real database and settings file in a temporary home, a registry of the test's
// own and the main window on them.
class MainWindow : public ::testing::Test {
protected:
    // Leaves the window closed, so that a test can still store history or change settings. The
    // hosts get the indexes 0 for alpha, 1 for beta and 2 for gamma, which the tests use
    // throughout.
    void SetUp() override {
        config = std::make_shared<AppConfig>((home.path() / "skerrywatch.conf").string());
        database = std::make_shared<DatabaseManager>();
        ASSERT_TRUE(database->open((home.path() / "skerrywatch.db").string()));
        ASSERT_TRUE(database->migrate());
        database->seedDefaultServices();
        registry.load(database);
        registry.addTarget(target("alpha", "127.0.0.2", {ping, web}, "web"));
        registry.addTarget(target("beta", "127.0.0.3", {ping}, "db"));
        registry.addTarget(target("gamma", "127.0.0.4", {ping}));
    }
    void TearDown() override {
        // The order matters. Scanning stops first so that no new results come in, then the window
        // goes while the scheduler it was given still exists. The scheduler is released before the
        // sink, because it holds a plain pointer to it.
        if (scheduler) scheduler->stop();
        if (frame) frame->Destroy();
        pump(50);
        scheduler.reset();
        sink.reset();
    }

    // The window sees no adapter, whatever the machine it runs on has.
    void openFrame() {
        const net::AdapterSource noAdapters{[] { return std::vector<net::AdapterInfo>{}; },
                                            [](const net::AdapterInfo&) { return net::TrafficCounters{}; }};
        frame = new ui::MainFrame(config, database, registry, clock, noAdapters);
        frame->Show();
        pump(200);
    }

    // Starts the real scheduler on the scripted sensor; nothing is stored, so the
    // database keeps what the test put there.
    void startScheduler() {
        sink = std::make_unique<ui::ScanEventSink>(frame);
        ScanScheduler::Seams seams;
        seams.registry = &registry;
        // Hands out the same sensor at each call, so a reply scripted by the test reaches
        // whichever worker does the probe.
        seams.makeSensor = [this] { return sensor; };
        seams.clock = &clock;
        // Passes come in quick succession so that the tests need not wait long for a scan that is
        // due.
        seams.passInterval = std::chrono::milliseconds(20);
        seams.workerCount = 4;
        scheduler = std::make_unique<ScanScheduler>(config, nullptr, sink.get(), seams);
        frame->setScheduler(scheduler.get());
        scheduler->start();
    }

    // Stores one row a minute, oldest first, ending 60 seconds before kStart: four latencies land
    // at -240, -180, -120 and -60. A negative latency is stored as a timeout. A failed ASSERT
    // leaves only this helper, and the test itself goes on.
    void storeHistory(const std::string& host, const Service& s, const std::vector<std::int64_t>& latencies) {
        std::int64_t at = kStart - static_cast<std::int64_t>(latencies.size()) * 60;
        for (std::int64_t latency : latencies) {
            const ProbeStatus status = latency < 0 ? ProbeStatus::Timeout : ProbeStatus::Available;
            ASSERT_TRUE(database->saveScanResult(stored(host, s, status, latency, at)));
            at += 60;
        }
    }

    // Rows are not target indexes, as the list is sorted by group and has header rows: beta is
    // target 1 but comes under the first header, DB. The scroll offset goes into the position, so
    // the point is where the row is drawn now.
    wxPoint rowCentre(std::size_t targetIndex) {
        ui::HostListPanel* list = frame->sidebar().hostList();
        const auto g = list->geometry();
        for (std::size_t row = 0; row < list->rows().size(); ++row) {
            const auto& r = list->rows()[row];
            if (!r.isHeader && r.targetIndex == targetIndex)
                return {40, static_cast<int>(g.rowScreenTop(row, list->scrollOffset()) + g.rowHeight(row) / 2)};
        }
        ADD_FAILURE() << "no row for target " << targetIndex;
        return {};
    }

    // Declared first so that it is destroyed last, after the members that have files open in it.
    testsupport::TempDir home;
    SetClock clock;
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<DatabaseManager> database;
    TargetRegistry registry;
    const Service ping = service("ICMP Ping", Protocol::ICMP, 0);
    const Service web = service("Web", Protocol::TCP, 8080);
    std::shared_ptr<ScriptedSensor> sensor = std::make_shared<ScriptedSensor>();
    std::unique_ptr<ui::ScanEventSink> sink;
    std::unique_ptr<ScanScheduler> scheduler;
    ui::MainFrame* frame = nullptr;
    wxUIActionSimulator input;
};

// Three of beta's four stored scans succeeded, hence 75.0%. The card shows the latest latency, 14
// ms, and its series keeps the timeout as -1 in its place.
TEST_F(MainWindow, SelectingAHostBuildsItsCardsFromTheStoredHistory) {
    storeHistory("beta", ping, {10, 12, -1, 14});
    openFrame();
    ASSERT_EQ(frame->sidebar().selectedTarget(), 0u);

    themed_gui::moveTo(input, *frame->sidebar().hostList(), rowCentre(1));
    input.MouseClick();
    // The click is real input that arrives through the event loop, so the selection has to be
    // waited for.
    ASSERT_TRUE(pumpUntil([&] { return frame->sidebar().selectedTarget() == 1; }));
    EXPECT_EQ(frame->sidebar().hostList()->selectedIndex(), 1u);
    EXPECT_EQ(config->selectedHost(), "beta");

    ASSERT_NE(frame->targetView().uptimeCard(), nullptr);
    EXPECT_EQ(frame->targetView().uptimeCard()->valueText(), "75.0%");
    EXPECT_EQ(frame->targetView().uptimeCard()->title(), "UPTIME");
    ASSERT_EQ(frame->targetView().serviceCards().size(), 1u);
    const ui::MetricCard* card = frame->targetView().serviceCards()[0];
    EXPECT_EQ(card->title(), "ICMP Ping");
    EXPECT_EQ(card->valueText(), "14 ms");
    EXPECT_EQ(card->subtitle(), wxString::FromUTF8("beta \u2022 ICMP"));
    ASSERT_EQ(card->series().size(), 1u);
    EXPECT_EQ(card->series()[0].values, (std::vector<double>{10, 12, -1, 14}));
    EXPECT_EQ(frame->targetView().cardPages()->cards().size(), 2u) << "the uptime card, then one per service";
}

TEST_F(MainWindow, ADamagedHistoryRowLeavesTheCardEmptyInsteadOfEndingTheProgram) {
    storeHistory("alpha", ping, {5, 6});
    // Changes the protocol of both rows to lower case, which the reader does not accept. This has
    // to happen before openFrame(), where the history is read.
    ASSERT_TRUE(database->exec("UPDATE scan_results SET protocol = 'icmp' WHERE hostname = 'alpha';"));
    openFrame();
    ASSERT_EQ(frame->targetView().serviceCards().size(), 2u);
    // Alpha's ping card is still built, only without a value, and its web card stands beside it.
    EXPECT_EQ(frame->targetView().serviceCards()[0]->valueText(), "--");
    EXPECT_TRUE(frame->targetView().serviceCards()[0]->series().empty() || frame->targetView().serviceCards()[0]->series()[0].values.empty());
    const auto logged = themed_gui::takeLogLines();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        return line.find("[ERROR] history of alpha / ICMP Ping could not be read: Invalid protocol string: icmp") !=
               std::string::npos;
    }));
}

TEST_F(MainWindow, AHostWithoutHistoryShowsPlaceholders) {
    openFrame();
    ASSERT_NE(frame->targetView().uptimeCard(), nullptr);
    EXPECT_EQ(frame->targetView().uptimeCard()->valueText(), "Unavailable");
    EXPECT_EQ(frame->targetView().uptimeCard()->subtitle(), "no scans recorded yet");
    ASSERT_EQ(frame->targetView().serviceCards().size(), 2u);
    for (const ui::MetricCard* card : frame->targetView().serviceCards()) {
        EXPECT_EQ(card->valueText(), "--");
        EXPECT_FALSE(card->alert());
    }
    // The port appears for TCP, whereas the subtitle of an ICMP card ends with the protocol.
    EXPECT_EQ(frame->targetView().serviceCards()[1]->subtitle(), wxString::FromUTF8("alpha \u2022 TCP/8080"));
}

// Keeps the card pointers from before the scans. Comparing them afterwards shows that results
// change the existing windows and do not rebuild them.
TEST_F(MainWindow, ResultsUpdateTheSelectedHostsCardsInPlaceOnly) {
    storeHistory("alpha", ping, {5, 6});
    openFrame();
    const std::vector<ui::MetricCard*> before = frame->targetView().serviceCards();
    ASSERT_EQ(before.size(), 2u);
    const wxString webValue = before[1]->valueText();

    // The script goes by host, so both of alpha's services report 42 ms, while the other two hosts
    // refuse.
    sensor->script("alpha", {ProbeStatus::Available, std::chrono::milliseconds(0), 42});
    sensor->script("beta", {ProbeStatus::Refused, std::chrono::milliseconds(0), -1});
    sensor->script("gamma", {ProbeStatus::Refused, std::chrono::milliseconds(0), -1});
    startScheduler();
    ASSERT_TRUE(pumpUntil([&] { return before[0]->valueText() == "42 ms" && before[1]->valueText() == "42 ms"; }));
    EXPECT_EQ(frame->targetView().serviceCards(), before) << "the same card windows, updated in place";
    EXPECT_EQ(before[0]->series()[0].values, (std::vector<double>{5, 6, 42}));
    EXPECT_EQ(before[1]->subtitle(), wxString::FromUTF8("alpha \u2022 TCP/8080"));

    // The refusals have reached the window once the host list marks both hosts failing.
    const auto failing = [&](std::size_t index) {
        const auto& shown = frame->sidebar().hostList()->conditions();
        // The index is checked first because the list may not yet hold a condition for each host.
        return index < shown.size() && shown[index] != HostCondition::NotScanned &&
               shown[index] != HostCondition::Answering;
    };
    ASSERT_TRUE(pumpUntil([&] { return failing(1) && failing(2); }, 10000));
    for (const ui::MetricCard* card : before) EXPECT_FALSE(card->alert()) << "refusals of other hosts";
    // Still 5, 6 and 42, so the other hosts' refusals added no point to alpha's series.
    EXPECT_EQ(before[0]->series()[0].values.size(), 3u);
}

// The window last read the figure at kStart. At 59 seconds a result must not cause another
// reading, at 120 it must.
TEST_F(MainWindow, UptimeCardRefreshesFromResultsAtMostOnceAMinute) {
    storeHistory("alpha", ping, {5, 6, 7, 8});
    openFrame();
    ASSERT_EQ(frame->targetView().uptimeCard()->valueText(), "100.0%");
    EXPECT_EQ(frame->targetView().uptimeCard()->rows().size(), 2u);

    // Outages stored behind the window's back change the figure the next refresh reads.
    storeHistory("alpha", web, {-1, -1, -1, -1});
    sensor->script("alpha", {ProbeStatus::Available, std::chrono::milliseconds(0), 9});
    startScheduler();
    ASSERT_TRUE(pumpUntil([&] { return frame->targetView().serviceCards()[0]->valueText() == "9 ms"; }));
    EXPECT_EQ(frame->targetView().uptimeCard()->valueText(), "100.0%") << "refreshed at start, not again within a minute";

    // The reply is scripted before the clock moves. The other way round, the scan that falls due
    // could still return 9 and the wait for 11 ms might never end. A new latency at each step
    // shows that a fresh result has come in.
    sensor->script("alpha", {ProbeStatus::Available, std::chrono::milliseconds(0), 11});
    clock.now = kStart + 59;
    ASSERT_TRUE(pumpUntil([&] { return frame->targetView().serviceCards()[0]->valueText() == "11 ms"; }));
    EXPECT_EQ(frame->targetView().uptimeCard()->valueText(), "100.0%");

    sensor->script("alpha", {ProbeStatus::Available, std::chrono::milliseconds(0), 13});
    clock.now = kStart + 120;
    ASSERT_TRUE(pumpUntil([&] { return frame->targetView().serviceCards()[0]->valueText() == "13 ms"; }));
    EXPECT_EQ(frame->targetView().uptimeCard()->valueText(), "50.0%");
}

// With delta added, the hosts are alpha, beta, gamma and delta, and gamma is selected at index 2.
// Removing alpha must move the selection to 1, so that it follows the host and not the number.
TEST_F(MainWindow, DeletingKeepsTheRightTargetSelected) {
    registry.addTarget(target("delta", "127.0.0.5", {ping}));
    config->setSelectedHost("gamma");
    openFrame();
    ASSERT_EQ(frame->sidebar().selectedTarget(), 2u);

    {
        DialogAnswerer yes(wxID_YES);
        frame->sidebar().onDeleteTarget(0);  // alpha, above the selection
        EXPECT_EQ(yes.title, "Delete target");
    }
    ASSERT_EQ(frame->sidebar().targets().size(), 3u);
    EXPECT_EQ(frame->sidebar().targets()[frame->sidebar().selectedTarget()].hostname, "gamma");
    EXPECT_EQ(frame->sidebar().hostList()->selectedIndex(), frame->sidebar().selectedTarget());
    // The deletion has to reach the database as well as the list.
    EXPECT_EQ(database->loadTargets().size(), 3u);

    {
        DialogAnswerer yes(wxID_YES);
        frame->sidebar().onDeleteTarget(frame->sidebar().selectedTarget());  // gamma itself: delta moves up
    }
    ASSERT_EQ(frame->sidebar().targets().size(), 2u);
    EXPECT_EQ(frame->sidebar().targets()[frame->sidebar().selectedTarget()].hostname, "delta");

    {
        DialogAnswerer yes(wxID_YES);
        frame->sidebar().onDeleteTarget(frame->sidebar().selectedTarget());  // the last one: the new last is selected
    }
    ASSERT_EQ(frame->sidebar().targets().size(), 1u);
    EXPECT_EQ(frame->sidebar().targets()[frame->sidebar().selectedTarget()].hostname, "beta");

    {
        DialogAnswerer no(wxID_NO);
        frame->sidebar().onDeleteTarget(0);
    }
    EXPECT_EQ(frame->sidebar().targets().size(), 1u) << "answered No";

    {
        DialogAnswerer yes(wxID_YES);
        frame->sidebar().onDeleteTarget(0);
    }
    EXPECT_TRUE(frame->sidebar().targets().empty());
    // With no host left there is nothing to show, so even the uptime card is gone.
    EXPECT_EQ(frame->targetView().uptimeCard(), nullptr);
    EXPECT_TRUE(frame->targetView().cardPages()->cards().empty());
}

TEST_F(MainWindow, TheSavedHostIsSelectedAtStart) {
    config->setSelectedHost("beta");
    openFrame();
    EXPECT_EQ(frame->sidebar().selectedTarget(), 1u);
    EXPECT_EQ(frame->sidebar().hostList()->selectedIndex(), 1u);
    ASSERT_EQ(frame->targetView().serviceCards().size(), 1u);
    EXPECT_EQ(frame->targetView().serviceCards()[0]->subtitle(), wxString::FromUTF8("beta \u2022 ICMP"));
}

// The saved name differs from "beta" only in its capital letter. Names are matched exactly, so the
// selection falls back to index 0.
TEST_F(MainWindow, AnUnknownSavedHostSelectsTheFirst) {
    config->setSelectedHost("Beta");
    openFrame();
    EXPECT_EQ(frame->sidebar().selectedTarget(), 0u);
}

TEST_F(MainWindow, QuitAnsweredNoKeepsTheWindowOpen) {
    openFrame();
    {
        DialogAnswerer no(wxID_NO);
        // Passing false allows the window to refuse. Close() then returns false, and the window
        // must stay usable with no geometry saved.
        EXPECT_FALSE(frame->Close(false));
        EXPECT_EQ(no.title, "Quit Skerrywatch");
    }
    pump(100);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(frame->IsBeingDeleted());
    EXPECT_FALSE(config->hasWindowGeometry());

    {
        DialogAnswerer yes(wxID_YES);
        EXPECT_TRUE(frame->Close(false));
    }
    // Cleared so that TearDown does not destroy the window a second time.
    frame = nullptr;  // destroyed by the toolkit
    pump(100);
    EXPECT_TRUE(config->hasWindowGeometry()) << "the geometry is saved on the way out";
    EXPECT_GE(config->windowWidth(), 1280);
}

// The position 9000, 9000 is expected to lie outside the displays. Only the position is given up
// then, and the saved size stays.
TEST_F(MainWindow, SavedGeometryOffEveryDisplayKeepsItsSizeCentred) {
    config->setWindowGeometry(9000, 9000, 1300, 820, false);
    openFrame();
    EXPECT_EQ(frame->GetSize(), wxSize(1300, 820));
    const wxRect onScreen = wxDisplay(0u).GetGeometry();
    EXPECT_TRUE(onScreen.Contains(frame->GetRect().GetTopLeft())) << "centred on the screen instead";
}

TEST_F(MainWindow, SavedGeometryOnADisplayIsApplied) {
    config->setWindowGeometry(40, 30, 1320, 840, false);
    openFrame();
    EXPECT_EQ(frame->GetSize(), wxSize(1320, 840));
    EXPECT_EQ(frame->GetPosition(), wxPoint(40, 30));
}

// Relies on running where there is no notification area. The setting asks for hiding to the tray,
// yet the window must open without an icon and log the reason.
TEST_F(MainWindow, WithoutANotificationAreaHidingToTheTrayIsOff) {
    config->setHideToTray(true);
    // Empties the log first, so that the line found below was written while this window opened.
    themed_gui::takeLogLines();
    openFrame();
    EXPECT_EQ(frame->tray().icon(), nullptr);
    bool logged = false;
    for (const std::string& line : themed_gui::takeLogLines())
        logged |= line.find("the notification area icon could not be set") != std::string::npos;
    EXPECT_TRUE(logged);
}

// openFrame() hands the window an empty adapter list, so both cards must show their placeholder.
TEST_F(MainWindow, TheNetworkSectionWaitsForAdapters) {
    openFrame();
    EXPECT_EQ(frame->network().trafficCard()->valueText(), "Unavailable");
    EXPECT_EQ(frame->network().adapterCard()->valueText(), "Unavailable");
}

TEST_F(MainWindow, ALanguageChangeRelabelsTheHeaderOfTargetsWithoutAGroup) {
    openFrame();
    // Read afresh at each call, so the same check serves before and after the change of language.
    // Group titles are shown in capitals, and hosts without a group come last.
    const auto headers = [this] {
        std::vector<std::string> titles;
        for (const ui::HostRow& row : frame->sidebar().hostList()->rows())
            if (row.isHeader) titles.push_back(row.title);
        return titles;
    };
    ASSERT_EQ(headers(), (std::vector<std::string>{"DB", "WEB", "UNGROUPED"}));

    // Takes the translations away again even when an ASSERT leaves the test early, so that later
    // tests see English texts.
    struct BackToEnglish {
        ~BackToEnglish() { wxTranslations::Set(nullptr); }
    } backToEnglish;
    auto* translations = new wxTranslations;
    // The toolkit takes ownership here, and of the loader in the next call, so neither is deleted
    // by the test.
    wxTranslations::Set(translations);
    translations->SetLoader(new MemoryCatalogue({{"Ungrouped", "Ohne Gruppe"}, {"UPTIME", "VERFÜGBARKEIT"}}));
    // Set before AddCatalog(), which picks the catalogue for the language in force at that moment.
    translations->SetLanguage("de");
    ASSERT_TRUE(translations->AddCatalog(kCatalogueDomain, wxLANGUAGE_ENGLISH_US));
    // Labels already on screen keep their old text until the window is told to fetch them again.
    frame->relabel();

    // The translation "Ohne Gruppe" is put in capitals after the lookup, like the English title
    // before it.
    EXPECT_EQ(headers(), (std::vector<std::string>{"DB", "WEB", "OHNE GRUPPE"}));
    EXPECT_EQ(frame->targetView().uptimeCard()->title(), wxString::FromUTF8("VERFÜGBARKEIT"));
    // Rebuilding the headers must not lose the selected host.
    EXPECT_EQ(frame->sidebar().selectedTarget(), 0u);
    EXPECT_EQ(frame->sidebar().hostList()->selectedIndex(), 0u);
}

}  // namespace

/*
 * Drives the main window's commands on targets with simulated mouse input and scripted dialogs,
 * and checks the outcome in the sidebar, the target view and the database. A modal dialog holds up
 * the code that opened it, so a test first sets up a WhenModal script and then clicks; the script
 * fills in the dialog and ends it while the test runs the event loop until the script has run.
 * MessageRecorder collects the titles and texts of message boxes. The window must be open before
 * the scheduler starts, because results reach it through a sink bound to the frame.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <memory>
#include <string>

#include "appearance/dip_scale.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "editor_fixture.h"
#include "net/loopback_servers.h"
#include "scheduling/scan_scheduler.h"
#include "ui/add_target_window.h"
#include "ui/controls/sidebar_action_button.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_choice.h"
#include "ui/controls/themed_list_box.h"
#include "ui/host_list_panel.h"
#include "ui/main_frame.h"
#include "ui/main_window/hosts_exchange_commands.h"
#include "ui/main_window/sidebar.h"
#include "ui/main_window/target_view.h"
#include "ui/metric_card.h"
#include "ui/scan_event_sink.h"
#include "ui/service_catalogue_window.h"
#include "ui/service_edit_window.h"

namespace {

using dialog_script::MessageRecorder;
using dialog_script::WhenModal;
using themed_gui::pump;
using themed_gui::pumpUntil;

// The main window on the fixture's registry and database; the scheduler, when
// started, probes with the real sensor and stores what it finds.
class TargetCommands : public EditorFixture {
protected:
    void SetUp() override {
        // Comes first, because the registry, the database and the home folder used below belong to
        // the base fixture.
        EditorFixture::SetUp();
        config = std::make_shared<AppConfig>((home.settingsFile()).string());
        registry.addTarget(target("127.0.0.2", "db"));
        // Tests rely on these two targets: they look them up by hostname and count 2 in total, or
        // 3 with one of their own.
        registry.addTarget(target("127.0.0.3", "web"));
    }
    void TearDown() override {
        // The scheduler stops first, since it reports to a sink that refers to the frame. The
        // event loop then runs while both objects still exist, so that the frame can be deleted
        // and queued calls can finish. After that the scheduler goes before the sink, whose
        // pointer it holds.
        if (scheduler) scheduler->stop();
        if (frame) frame->Destroy();
        pump(50);
        scheduler.reset();
        sink.reset();
        EditorFixture::TearDown();
    }

    Target target(const std::string& hostname, const std::string& group) const {
        Target t;
        t.hostname = hostname;
        t.ipAddress = hostname;
        t.group = group;
        // Needs "ICMP Ping" in the catalogue, as the index is used without a check.
        t.services = {registry.catalogue()[static_cast<std::size_t>(catalogueIndex("ICMP Ping"))]};
        t.enabled = false;  // only the target a test adds is probed
        return t;
    }

    // Not part of SetUp(), so that a test can first add the targets and services the window should
    // start with.
    void openFrame() {
        frame = new ui::MainFrame(config, database, registry, systemClock());
        frame->Show();
        pump(200);
    }

    void startScheduler() {
        sink = std::make_unique<ui::ScanEventSink>(frame);
        ScanScheduler::Seams seams;
        seams.registry = &registry;
        // Short passes, so that a target added in a test is probed soon after.
        seams.passInterval = std::chrono::milliseconds(50);
        seams.workerCount = 2;
        scheduler = std::make_unique<ScanScheduler>(config, database, sink.get(), seams);
        // The frame gets the scheduler before it starts, so no result can arrive while the frame
        // does not know it.
        frame->setScheduler(scheduler.get());
        scheduler->start();
    }

    void clickAddTarget() {
        // The simulator moves the real pointer and the click goes to whatever lies under it, so
        // the frame has to be open and the button visible.
        themed_gui::moveToCentre(input, *frame->sidebar().addTargetButton());
        input.MouseClick();
    }

    // A point on a target's row: on its text, or on its edit button.
    wxPoint rowPoint(std::size_t targetIndex, bool onEditButton) {
        ui::HostListPanel* list = frame->sidebar().hostList();
        const auto g = list->geometry();
        for (std::size_t row = 0; row < list->rows().size(); ++row) {
            const auto& r = list->rows()[row];
            // Group headers take up rows of their own, so a row's number differs from its target's
            // index and the row has to be searched for.
            if (r.isHeader || r.targetIndex != targetIndex) continue;
            // The middle of the row on screen, with the scroll offset taken into account.
            const int y = static_cast<int>(g.rowScreenTop(row, list->scrollOffset()) + g.rowHeight(row) / 2);
            const double s = appearance::dipScale(list);
            // 7.5 and 30 are lengths at scale 1. At scale 2 the text is hit 60 pixels from the
            // left and the edit button 15 pixels right of its left edge.
            return {onEditButton ? static_cast<int>(g.editIconLeft() + 7.5 * s) : static_cast<int>(30 * s), y};
        }
        // Only records the failure: the caller still gets the point (0, 0) and goes on.
        ADD_FAILURE() << "no row for target " << targetIndex;
        return {};
    }

    // Compares exactly, upper and lower case included, and gives -1 for a hostname that is not
    // listed. Callers that cast the result to an unsigned type count on the target being there.
    int indexOf(const std::string& hostname) const {
        const auto& targets = frame->sidebar().targets();
        for (std::size_t i = 0; i < targets.size(); ++i)
            if (targets[i].hostname == hostname) return static_cast<int>(i);
        return -1;
    }

    std::shared_ptr<AppConfig> config;
    // Declared before the scheduler and so destroyed after it, the same order that TearDown()
    // keeps.
    std::unique_ptr<ui::ScanEventSink> sink;
    std::unique_ptr<ScanScheduler> scheduler;
    // Ended with Destroy(), as wxWidgets deletes its top-level windows itself.
    ui::MainFrame* frame = nullptr;
    wxUIActionSimulator input;
};

TEST_F(TargetCommands, AnAddedTargetIsListedSelectedStoredAndProbed) {
    probetest::TcpListener listener("127.0.0.1");
    // Points a TCP service at the port the listener really got, and does so before the window
    // opens, so the editor can offer it. The listener stays alive to the end of the test, because
    // the probe has to connect to it.
    registry.addCatalogueService(Service("Loop", Protocol::TCP, listener.port(), false, 200));
    openFrame();
    startScheduler();

    WhenModal<ui::AddTargetWindow> inEditor([&](ui::AddTargetWindow& editor) {
        EXPECT_FALSE(editor.editMode());
        editor.hostnameField()->ChangeValue("127.0.0.1");
        editor.catalogueChoice()->SetSelection(catalogueIndex("Loop"));
        editor.addService();
        editor.okButton()->click();
    });
    clickAddTarget();
    // The script is done before the dialog has closed, and the window takes up the target only
    // after that, so both are waited for.
    ASSERT_TRUE(pumpUntil([&] { return inEditor.ran && indexOf("127.0.0.1") >= 0; }));

    const auto added = static_cast<std::size_t>(indexOf("127.0.0.1"));
    EXPECT_EQ(frame->sidebar().selectedTarget(), added);
    EXPECT_EQ(frame->sidebar().hostList()->selectedIndex(), added);
    const auto& rows = frame->sidebar().hostList()->rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const ui::HostRow& row) {
        return !row.isHeader && row.targetIndex == added;
    })) << "the host list shows the new target";
    ASSERT_EQ(frame->targetView().serviceCards().size(), 1u);
    EXPECT_EQ(frame->targetView().serviceCards()[0]->title(), "Loop");
    // Read back from the database, so a target that is only held in memory would fail here.
    const auto stored = database->loadTargets();
    EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [](const Target& t) {
        return t.hostname == "127.0.0.1" && t.ipAddress == "127.0.0.1" && t.services.size() == 1;
    }));

    // The running scheduler picks the new target up at its next pass.
    ASSERT_TRUE(pumpUntil([&] { return frame->targetView().serviceCards()[0]->valueText().EndsWith(" ms"); }, 15000))
        << frame->targetView().serviceCards()[0]->valueText();
    // Asked for right after the card shows a latency, so the result must be stored by then.
    const auto latest = database->recentResults("127.0.0.1", "Loop", 1);
    ASSERT_EQ(latest.size(), 1u);
    EXPECT_EQ(latest[0].status, ProbeStatus::Available);
    EXPECT_EQ(latest[0].serviceName, "Loop");
}

TEST_F(TargetCommands, AHostnameAlreadyWatchedIsRefusedButAnotherCaseIsNew) {
    // Added before openFrame(), so that the window already lists it when the same name is typed.
    registry.addTarget(target("localhost", ""));
    openFrame();
    const std::size_t before = frame->sidebar().targets().size();
    MessageRecorder recorder;
    const auto addHost = [&](const wxString& hostname) {
        WhenModal<ui::AddTargetWindow> inEditor([&](ui::AddTargetWindow& editor) {
            editor.hostnameField()->ChangeValue(hostname);
            editor.addService();
            editor.okButton()->click();
        });
        clickAddTarget();
        ASSERT_TRUE(pumpUntil([&] { return inEditor.ran; }));
        // A refusal changes nothing in the list that could be waited for, so the loop simply runs
        // for a while to let the message or the new row come.
        pump(150);
    };

    addHost("localhost");
    ASSERT_EQ(recorder.titles, (std::vector<std::string>{"Target already watched"}));
    EXPECT_EQ(recorder.messages[0], "\"localhost\" is already in the list. Edit that host instead of adding it again.");
    EXPECT_EQ(frame->sidebar().targets().size(), before);

    // The comparison of hostnames respects case, so this one is added, and the recorder still
    // holds just the first message.
    addHost("LocalHost");
    EXPECT_EQ(recorder.titles.size(), 1u);
    EXPECT_EQ(frame->sidebar().targets().size(), before + 1);
    EXPECT_GE(indexOf("LocalHost"), 0);
}

TEST_F(TargetCommands, TheEditButtonOfARowEditsThatTarget) {
    openFrame();
    const auto index = static_cast<std::size_t>(indexOf("127.0.0.3"));
    std::string edited;
    WhenModal<ui::AddTargetWindow> inEditor([&](ui::AddTargetWindow& editor) {
        // Copied out while the dialog is open; the check comes after it has closed.
        edited = editor.target().hostname;
        EXPECT_TRUE(editor.editMode());
        editor.descriptionField()->ChangeValue("edited note");
        editor.okButton()->click();
    });
    // A point on the edit button, where a single click is enough; the row's text needs a double
    // click, as the next test shows.
    themed_gui::moveTo(input, *frame->sidebar().hostList(), rowPoint(index, true));
    input.MouseClick();
    ASSERT_TRUE(pumpUntil([&] { return inEditor.ran; }));
    pump(100);

    EXPECT_EQ(edited, "127.0.0.3");
    // Looked up under the old index, so the edit must also leave the target in its place.
    EXPECT_EQ(frame->sidebar().targets()[index].description, "edited note");
    EXPECT_EQ(frame->sidebar().selectedTarget(), index);
    const auto stored = database->loadTargets();
    EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [](const Target& t) {
        return t.hostname == "127.0.0.3" && t.description == "edited note";
    }));
}

TEST_F(TargetCommands, ADoubleClickOnARowEditsThatTarget) {
    openFrame();
    const auto index = static_cast<std::size_t>(indexOf("127.0.0.2"));
    std::string edited;
    WhenModal<ui::AddTargetWindow> inEditor([&](ui::AddTargetWindow& editor) {
        edited = editor.target().hostname;
        // Cancelled, since this test only asks which target was opened.
        editor.EndModal(wxID_CANCEL);
    });
    themed_gui::moveTo(input, *frame->sidebar().hostList(), rowPoint(index, false));
    input.MouseDblClick();
    ASSERT_TRUE(pumpUntil([&] { return inEditor.ran; }));
    EXPECT_EQ(edited, "127.0.0.2");
    // Gives a second editor time to appear before the check that none is open.
    pump(300);
    EXPECT_EQ(dialog_script::innermostModal(), nullptr) << "one double click opens one editor";
}

// A rename made inside the editor reaches the window's list however the editor ends:
// cancelled, or confirmed with a hostname that is already watched.
TEST_F(TargetCommands, ACatalogueChangeInsideTheEditorReloadsTheTargetsHoweverItEnds) {
    openFrame();
    MessageRecorder recorder;
    // The rounds build on each other, so their order is fixed. The first renames "ICMP Ping" to
    // "Echo" and cancels the editor; the second renames "Echo" to "Pong" and confirms with a
    // hostname that is already listed.
    for (const bool confirmDuplicate : {false, true}) {
        const std::string from = confirmDuplicate ? "Echo" : "ICMP Ping";
        const std::string to = confirmDuplicate ? "Pong" : "Echo";
        WhenModal<ui::AddTargetWindow> inEditor([&](ui::AddTargetWindow& editor) {
            // The scripts are nested like the dialogs. Each one is set up before the call that
            // opens its dialog and has to stay in scope until that dialog has ended.
            WhenModal<ui::ServiceCatalogueWindow> inCatalogue([&](ui::ServiceCatalogueWindow& catalogue) {
                WhenModal<ui::ServiceEditWindow> inService([&](ui::ServiceEditWindow& service) {
                    service.nameField()->ChangeValue(to);
                    service.okButton()->click();
                });
                catalogue.list()->setSelection(catalogueIndex(from));
                catalogue.editSelected();
                // The rename was confirmed in the inner dialog and must hold although the
                // catalogue itself is left with Cancel.
                catalogue.EndModal(wxID_CANCEL);
            });
            editor.editCatalogue();
            if (!confirmDuplicate) {
                editor.EndModal(wxID_CANCEL);
                return;
            }
            // Already watched since SetUp(), so OK leads to the refusal and not to a new target.
            editor.hostnameField()->ChangeValue("127.0.0.2");
            editor.addService();
            editor.okButton()->click();
        });
        clickAddTarget();
        ASSERT_TRUE(pumpUntil([&] { return inEditor.ran; })) << to;
        pump(100);
        // Still the two from SetUp(): neither a cancelled editor nor a refused hostname may add
        // one.
        ASSERT_EQ(frame->sidebar().targets().size(), 2u) << to;
        EXPECT_EQ(frame->sidebar().targets()[0].services[0].name, to);
        ASSERT_EQ(frame->targetView().serviceCards().size(), 1u);
        // The card takes its title from the reloaded target, so an old name here would mean that
        // only the list was refreshed.
        EXPECT_EQ(frame->targetView().serviceCards()[0]->title(), to);
    }
    // One message over both rounds, which must come from the second, as the first was cancelled.
    EXPECT_EQ(recorder.titles, (std::vector<std::string>{"Target already watched"}));
}

// The time an event posted to the interface thread waits before it runs, while the
// whole window repaints.
std::chrono::milliseconds roundTripWhileRepainting(wxWindow& window) {
    const auto posted = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> ran;
    wxTheApp->CallAfter([&ran] { ran = std::chrono::steady_clock::now(); });
    window.Refresh();
    // Update() paints at once what Refresh() marked, and the posted call cannot run before it
    // returns, so the whole painting time is part of the result.
    window.Update();
    pumpUntil([&] { return ran.has_value(); }, 120000);
    // If the call has not run within two minutes, the time elapsed until now is returned and fails
    // the caller's limit.
    return std::chrono::duration_cast<std::chrono::milliseconds>(ran.value_or(std::chrono::steady_clock::now()) -
                                                                  posted);
}

// A 16 KB hostname written into the database by another program: the load skips it
// with one short warning, so the window never paints it; the same length in the texts
// that may be long (a description, a group) is painted shortened and the window keeps
// answering; the editor and the import refuse the hostname.
TEST_F(TargetCommands, AHostnameOf16KBInTheDatabaseStallsNothingAndTheEditorAndTheImportRefuseIt) {
    const std::string endless(16384, 'h');
    {
        // A second connection and plain SQL go around the program's own checks on names. It is
        // closed before the registry loads again.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((home.home() / "skerrywatch.db").string().c_str(), &raw), SQLITE_OK);
        const std::string rows = "INSERT INTO targets (hostname) VALUES ('" + endless +
                                 "'); INSERT INTO target_services (hostname, svc_name, protocol) VALUES ('" +
                                 endless + "', 'ICMP Ping', 'ICMP');";
        // Not fatal, so that the connection is closed even when the statements fail.
        EXPECT_EQ(sqlite3_exec(raw, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
    }
    Target longTexts = target("127.0.0.4", std::string(16384, 'g'));
    longTexts.description = std::string(16384, 'd');
    registry.addTarget(longTexts);
    ScanResult result;
    result.hostname = "127.0.0.4";
    result.serviceName = "ICMP Ping";
    result.status = ProbeStatus::Available;
    result.latencyMs = 1;
    // A minute in the past, so the host already has a result when the window opens.
    result.scannedAt = systemClock().wallSeconds() - 60;
    ASSERT_TRUE(database->saveScanResult(result));

    // Throws away the lines logged so far, so that the ones counted below come from this load
    // alone.
    themed_gui::takeLogLines();
    registry.load(database);
    const std::vector<std::string> lines = themed_gui::takeLogLines();
    // Exactly one warning, although the hostname was written into two tables.
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Skipped a damaged target of 16384 bytes") != std::string::npos;
                            }),
              1)
        << lines.size() << " lines";
    // 64 times the letter in a row would mean that the name itself, or a long piece of it, got
    // into the log.
    for (const std::string& line : lines) EXPECT_EQ(line.find(std::string(64, 'h')), std::string::npos);
    // The two targets from SetUp() and 127.0.0.4.
    ASSERT_EQ(registry.targets().size(), 3u) << "the other targets load";

    openFrame();
    const int shown = indexOf("127.0.0.4");
    ASSERT_GE(shown, 0);
    // Selects the target with the long texts, so that its description is what the card has to
    // paint.
    frame->sidebar().reloadTargets(static_cast<std::size_t>(shown));
    // Flipping cards repaint on their own and would distort the times, so measuring starts only
    // when the description is on the card and no card is moving.
    const auto settled = [&] {
        const auto& cards = frame->targetView().serviceCards();
        return frame->targetView().uptimeCard()->subtitle().Contains("dddd") &&
               !frame->targetView().uptimeCard()->flipping() &&
               std::none_of(cards.begin(), cards.end(), [](const ui::MetricCard* card) { return card->flipping(); });
    };
    ASSERT_TRUE(pumpUntil(settled));
    // Each measurement repaints the host list's group headers and the card's subtitle.
    // The window must answer within 100 ms; the check leaves room for a busy machine,
    // where shortening one character at a time took over a minute.
    std::chrono::milliseconds worst{0};
    // The slowest of five counts, as a single stall is enough for a user to notice.
    for (int i = 0; i < 5; ++i) worst = std::max(worst, roundTripWhileRepainting(*frame));
    // Puts the figure into googletest's report even when the test passes.
    RecordProperty("worst_round_trip_ms", static_cast<int>(worst.count()));
    EXPECT_LT(worst, 3 * std::chrono::milliseconds(100)) << "the window answered after " << worst.count() << " ms";

    MessageRecorder recorder;
    WhenModal<ui::AddTargetWindow> inEditor([&](ui::AddTargetWindow& editor) {
        editor.hostnameField()->ChangeValue(wxString::FromUTF8(endless));
        editor.addService();
        editor.okButton()->click();
        // The refusal leaves the editor open, so the script waits for the message and then closes
        // the editor itself; otherwise the click below would not come to an end.
        pumpUntil([&] { return !recorder.titles.empty(); });
        editor.EndModal(wxID_CANCEL);
    });
    clickAddTarget();
    ASSERT_TRUE(pumpUntil([&] { return inEditor.ran && !recorder.titles.empty(); }));
    pump(100);
    const std::string hostsFile = (home.home() / "endless.json").string();
    // The raw strings join around the hostname into one JSON document with a single target. The
    // temporary stream is closed at the end of the statement, so the file is complete before the
    // import reads it.
    std::ofstream(hostsFile) << R"({"application": "Skerrywatch", "targets": [{"hostname": ")" << endless << R"("}]})";
    frame->exchange().importHostsFrom(wxString::FromUTF8(hostsFile));
    // In the order of the steps: first the editor's refusal, then that of the import.
    EXPECT_EQ(recorder.titles, (std::vector<std::string>{"Name not accepted", "Import failed"}));
    EXPECT_EQ(recorder.messages,
              (std::vector<std::string>{"A hostname is longer than 253 bytes.",
                                        "Nothing was changed: the file is damaged: A hostname is longer than 253 bytes."}));
    // The same three as after the load: neither refusal added a target to the window or to the
    // database.
    EXPECT_EQ(frame->sidebar().targets().size(), 3u);
    EXPECT_EQ(database->loadTargets().size(), 3u);
}

}  // namespace

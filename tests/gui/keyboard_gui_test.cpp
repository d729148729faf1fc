#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "config/app_config.h"
#include "editor_fixture.h"
#include "net/adapter_source.h"
#include "scheduling/scan_scheduler.h"
#include "scheduling/scripted_sensor.h"
#include "ui/about_window.h"
#include "ui/add_target_window.h"
#include "ui/controls/circle_icon_button.h"
#include "ui/controls/sidebar_action_button.h"
#include "ui/help_window.h"
#include "ui/host_list_panel.h"
#include "ui/log_window.h"
#include "ui/main_frame.h"
#include "ui/main_window/bottom_bar.h"
#include "ui/main_window/sidebar.h"
#include "ui/scan_event_sink.h"
#include "ui/settings_window.h"

// The main window's shortcuts, pressed as keys on a private X display.
namespace {

using dialog_script::innermostModal;
using dialog_script::MessageRecorder;
using dialog_script::WhenModal;
using themed_gui::pump;
using themed_gui::pumpUntil;

class Keyboard : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        config = std::make_shared<AppConfig>(home.settingsFile().string());
        Target target;
        target.hostname = target.ipAddress = "127.0.0.2";
        target.services = {registry.catalogue()[static_cast<std::size_t>(catalogueIndex("ICMP Ping"))]};
        target.scanPeriod = 600;
        registry.addTarget(target);
        sensor->script("127.0.0.2", {});
        const net::AdapterSource noAdapters{[] { return std::vector<net::AdapterInfo>{}; },
                                            [](const net::AdapterInfo&) { return net::TrafficCounters{}; }};
        frame = new ui::MainFrame(config, database, registry, systemClock(), noAdapters);
        frame->Show();
        pump(200);
        frame->Raise();
        frame->sidebar().hostList()->SetFocus();
        pump(100);
    }
    void TearDown() override {
        if (scheduler) scheduler->stop();
        frame->Destroy();
        pump(50);
        scheduler.reset();
        sink.reset();
        EditorFixture::TearDown();
    }

    void startScheduler() {
        sink = std::make_unique<ui::ScanEventSink>(frame);
        ScanScheduler::Seams seams;
        seams.registry = &registry;
        seams.makeSensor = [this] { return sensor; };
        seams.passInterval = std::chrono::milliseconds(20);
        seams.workerCount = 2;
        scheduler = std::make_unique<ScanScheduler>(config, nullptr, sink.get(), seams);
        frame->setScheduler(scheduler.get());
        scheduler->start();
    }

    void press(int key, int modifiers = wxMOD_NONE) {
        input.Char(key, modifiers);
        pump(50);
    }

    std::shared_ptr<AppConfig> config;
    ui::MainFrame* frame = nullptr;
    std::shared_ptr<ScriptedSensor> sensor = std::make_shared<ScriptedSensor>();
    std::unique_ptr<ui::ScanEventSink> sink;
    std::unique_ptr<ScanScheduler> scheduler;
    wxUIActionSimulator input;
};

// Escape, pressed in the dialog, ends it.
template <class Dialog>
bool opensAndClosesOnEscape(const std::function<void()>& pressShortcut, wxUIActionSimulator& input) {
    bool closed = false;
    WhenModal<Dialog> escape([&](Dialog& dialog) {
        dialog.SetFocus();
        pump(50);
        input.Char(WXK_ESCAPE);
        closed = pumpUntil([&] { return !dialog.IsShown(); });
    });
    pressShortcut();
    pumpUntil([&] { return escape.ran && innermostModal() == nullptr; });
    return escape.ran && closed;
}

TEST_F(Keyboard, EachShortcutOpensItsWindowAndEscapeClosesIt) {
    EXPECT_TRUE(opensAndClosesOnEscape<ui::AddTargetWindow>([&] { press('N', wxMOD_CONTROL); }, input))
        << "Ctrl+N";
    EXPECT_TRUE(opensAndClosesOnEscape<ui::SettingsWindow>([&] { press(',', wxMOD_CONTROL); }, input))
        << "Ctrl+,";
    EXPECT_TRUE(opensAndClosesOnEscape<ui::LogWindow>([&] { press('L', wxMOD_CONTROL); }, input))
        << "Ctrl+L";
    // Without its page the help would open in a browser instead.
    bool helpLoaded = false;
    {
        auto* probe = new ui::HelpWindow(nullptr);
        helpLoaded = probe->isLoaded();
        probe->Destroy();
    }
    if (helpLoaded) {
        EXPECT_TRUE(opensAndClosesOnEscape<ui::HelpWindow>([&] { press(WXK_F1); }, input)) << "F1";
    }
    EXPECT_EQ(registry.snapshotTargets().size(), 1u) << "Escape added nothing";
}

TEST_F(Keyboard, TheHostListSelectsEditsAndDeletesFromTheKeyboard) {
    Target second = registry.snapshotTargets()[0];
    second.hostname = second.ipAddress = "127.0.0.3";
    registry.addTarget(second);
    frame->sidebar().reloadTargets(0);
    ui::HostListPanel* list = frame->sidebar().hostList();
    list->SetFocus();
    pump(50);
    ASSERT_TRUE(list->HasFocus());

    press(WXK_DOWN);
    EXPECT_EQ(frame->sidebar().selectedTarget(), 1u);
    EXPECT_EQ(config->selectedHost(), "127.0.0.3") << "shown as a click would";
    press(WXK_UP);
    EXPECT_EQ(frame->sidebar().selectedTarget(), 0u);

    EXPECT_TRUE(opensAndClosesOnEscape<ui::AddTargetWindow>([&] { press(WXK_RETURN); }, input)) << "Enter edits";
    list->SetFocus();
    pump(50);
    {
        MessageRecorder yes(wxID_YES);
        press(WXK_DELETE);
        ASSERT_TRUE(pumpUntil([&] { return !yes.titles.empty(); }));
        EXPECT_EQ(yes.titles.front(), "Delete target");
    }
    ASSERT_TRUE(pumpUntil([&] { return registry.snapshotTargets().size() == 1; }));
    EXPECT_EQ(registry.snapshotTargets()[0].hostname, "127.0.0.3");
}

TEST_F(Keyboard, SidebarAndRoundButtonsPressOnSpaceAndEnter) {
    frame->sidebar().addTargetButton()->SetFocus();
    pump(50);
    EXPECT_TRUE(opensAndClosesOnEscape<ui::AddTargetWindow>([&] { press(WXK_SPACE); }, input)) << "Add target";
    frame->bottomBar().aboutButton()->SetFocus();
    pump(50);
    EXPECT_TRUE(opensAndClosesOnEscape<ui::AboutWindow>([&] { press(WXK_RETURN); }, input)) << "About";
}

TEST_F(Keyboard, CtrlQAsksBeforeQuitting) {
    MessageRecorder no(wxID_NO);
    press('Q', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return !no.titles.empty(); }));
    EXPECT_EQ(no.titles.front(), "Quit Skerrywatch");
    pump(100);
    EXPECT_TRUE(frame->IsShown()) << "answered No";
}

TEST_F(Keyboard, F5ScansAtOnceAndCtrlPPausesAndResumesMonitoring) {
    startScheduler();
    ASSERT_TRUE(pumpUntil([&] { return sensor->finished() == 1; }));
    press(WXK_F5);
    EXPECT_TRUE(pumpUntil([&] { return sensor->callCount("127.0.0.2") == 2; }))
        << "scanned again long before its ten minutes";

    const wxString version = frame->bottomBar().versionLabel()->GetLabel();
    press('P', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return scheduler->monitoringPaused(); }));
    EXPECT_EQ(frame->bottomBar().versionLabel()->GetLabel(), "Monitoring paused (Ctrl+P resumes)");
    press('P', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return !scheduler->monitoringPaused(); }));
    EXPECT_EQ(frame->bottomBar().versionLabel()->GetLabel(), version);
}

}  // namespace

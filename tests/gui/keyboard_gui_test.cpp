/*
 * Works the program through simulated key presses: first the main window's shortcuts, then whole
 * tasks such as adding a target or changing settings, and last a tour that compares pictures of
 * each Tab stop with and without the focus. The fixture gives every test one target and a main
 * window whose host list has the focus. Dialogs are modal, so a script for the expected dialog is
 * set up before the key that opens it, and the test then waits until the script has run and no
 * modal dialog is left. Key presses take effect through the event loop, hence the waiting after
 * them.
 */
#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>
#include <typeinfo>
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
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/colors_popup.h"
#include "ui/controls/circle_icon_button.h"
#include "ui/controls/sidebar_action_button.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_check_box.h"
#include "ui/controls/themed_choice.h"
#include "ui/controls/themed_list_box.h"
#include "ui/controls/themed_radio_button.h"
#include "ui/controls/themed_slider.h"
#include "ui/controls/themed_spin_ctrl.h"
#include "ui/controls/window_picture.h"
#include "ui/help_window.h"
#include "ui/host_list_panel.h"
#include "ui/log_window.h"
#include "ui/main_frame.h"
#include "ui/main_window/bottom_bar.h"
#include "ui/main_window/sidebar.h"
#include "ui/main_window/target_view.h"
#include "ui/message_dialog.h"
#include "ui/metric_card.h"
#include "ui/outages_window.h"
#include "ui/scan_event_sink.h"
#include "ui/service_catalogue_window.h"
#include "ui/service_detail_popup.h"
#include "ui/service_edit_window.h"
#include "ui/settings_window.h"

// The main window's shortcuts, and the whole program worked with keys alone, pressed on
// a private X display.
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
        // A long period keeps the scheduler from scanning again by itself during a test, so a
        // second scan can be put down to a key press.
        target.scanPeriod = 600;
        registry.addTarget(target);
        sensor->script("127.0.0.2", {});
        const net::AdapterSource noAdapters{[] { return std::vector<net::AdapterInfo>{}; },
                                            [](const net::AdapterInfo&) { return net::TrafficCounters{}; }};
        frame = new ui::MainFrame(config, database, registry, systemClock(), noAdapters);
        frame->Show();
        pump(200);
        frame->Raise();
        // Gives the keys a known starting point; several tests rely on the host list having the
        // focus.
        frame->sidebar().hostList()->SetFocus();
        pump(100);
    }
    void TearDown() override {
        // Scanning stops before the frame goes, because the sink that receives the scan events was
        // built on that frame. The scheduler exists only in tests that called startScheduler.
        if (scheduler) scheduler->stop();
        frame->Destroy();
        pump(50);
        // The scheduler was given a plain pointer to the sink and the frame a plain pointer to the
        // scheduler, so they are released in the order frame, scheduler, sink.
        scheduler.reset();
        sink.reset();
        EditorFixture::TearDown();
    }

    // Kept out of SetUp so that tests about windows and keys run without background scans. The
    // sink and the seams must be ready before the scheduler is constructed from them.
    void startScheduler() {
        sink = std::make_unique<ui::ScanEventSink>(frame);
        ScanScheduler::Seams seams;
        seams.registry = &registry;
        // Each call hands out the same sensor, so the counts the test reads cover the scans of
        // both workers.
        seams.makeSensor = [this] { return sensor; };
        seams.passInterval = std::chrono::milliseconds(20);
        seams.workerCount = 2;
        scheduler = std::make_unique<ScanScheduler>(config, nullptr, sink.get(), seams);
        frame->setScheduler(scheduler.get());
        scheduler->start();
    }

    // Waits a fixed 50 ms and checks nothing; callers that depend on a result wait for it with
    // pumpUntil. The key goes to whichever window has the focus.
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
    // Set from inside the script, while the dialog is still modal. The result is false both when
    // the dialog never opened and when Escape did not close it.
    bool closed = false;
    WhenModal<Dialog> escape([&](Dialog& dialog) {
        // A dialog that has just opened may not have the keyboard yet, and Escape would then go
        // elsewhere.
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
        // Created on the heap because Destroy deletes the window itself.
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
    // A copy of the fixture's target under another address, so the list has a second row at index
    // 1.
    Target second = registry.snapshotTargets()[0];
    second.hostname = second.ipAddress = "127.0.0.3";
    registry.addTarget(second);
    // The target went straight into the registry, so the sidebar has to be told to read it again
    // before Down can reach the new row.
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
    // The editor had the keyboard, so the list is focused again before Delete is pressed.
    list->SetFocus();
    pump(50);
    {
        // Answers the question with Yes as long as it is in scope, so that no real message dialog
        // waits for input.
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
    // Gives a wrongly accepted quit the time to take effect before the frame is checked.
    pump(100);
    EXPECT_TRUE(frame->IsShown()) << "answered No";
}

TEST_F(Keyboard, F5ScansAtOnceAndCtrlPPausesAndResumesMonitoring) {
    startScheduler();
    // The scheduler's own first scan must be over before F5 is pressed; the count then goes from 1
    // to 2 because of the key alone.
    ASSERT_TRUE(pumpUntil([&] { return sensor->finished() == 1; }));
    press(WXK_F5);
    EXPECT_TRUE(pumpUntil([&] { return sensor->callCount("127.0.0.2") == 2; }))
        << "scanned again long before its ten minutes";

    // The pause message replaces this text in the same label, so it is remembered to check that
    // resuming puts it back.
    const wxString version = frame->bottomBar().versionLabel()->GetLabel();
    press('P', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return scheduler->monitoringPaused(); }));
    EXPECT_EQ(frame->bottomBar().versionLabel()->GetLabel(), "Monitoring paused (Ctrl+P resumes)");
    press('P', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return !scheduler->monitoringPaused(); }));
    EXPECT_EQ(frame->bottomBar().versionLabel()->GetLabel(), version);
}

// A user without a pointer: everything below is reached with Tab and worked with keys.

// Holds the focus itself or through a part of it (the field of a spin control or of an
// editable choice).
bool holdsFocus(wxWindow* control) {
    // FindFocus gives null when no window of this program has the focus, which counts as not held.
    wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == control || control->IsDescendant(focus));
}

// Presses Tab (Shift+Tab backwards) until `control` holds the focus; false when it
// never does.
bool tabTo(wxUIActionSimulator& input, wxWindow* control, bool backwards = false) {
    // Keys go to the active window, and a window just opened takes the focus once what
    // it queued has run; keys pressed before would go elsewhere. (A popup is never the
    // active window; it takes the keys while it is open.)
    wxWindow* window = wxGetTopLevelParent(control);
    // The cast gives null for a popup, which drops the IsActive condition from the wait below.
    auto* topLevel = dynamic_cast<wxTopLevelWindow*>(window);
    bool settled = false;
    // The call is queued behind the events already waiting for the control, so the flag turns true
    // after those have been handled.
    control->CallAfter([&] { settled = true; });
    if (!pumpUntil([&] {
            wxWindow* focus = wxWindow::FindFocus();
            return settled && (!topLevel || topLevel->IsActive()) && focus && wxGetTopLevelParent(focus) == window;
        }))
        return false;
    // The limit of 80 presses ends the search for a control that Tab never reaches. A control that
    // already has the focus needs no press at all.
    for (int presses = 0; presses < 80 && !holdsFocus(control); ++presses) {
        // One Tab is sent at a time and its effect awaited; sending the next one early could carry
        // the focus past the control unnoticed.
        wxWindow* before = wxWindow::FindFocus();
        input.Char(WXK_TAB, backwards ? wxMOD_SHIFT : wxMOD_NONE);
        if (!pumpUntil([&] { return wxWindow::FindFocus() != before; })) return false;
    }
    return holdsFocus(control);
}

// Presses the key and waits for what it should bring about.
bool pressUntil(wxUIActionSimulator& input, int key, const std::function<bool()>& done, int modifiers = wxMOD_NONE) {
    input.Char(key, modifiers);
    return pumpUntil(done);
}

// The shown and enabled windows of a type below `root`, in the order they were made.
template <class Control>
std::vector<Control*> enabledControls(wxWindow& root) {
    std::vector<Control*> found;
    // Children that do not match are searched as well, since controls usually sit inside panels. A
    // parent comes before the controls inside it, and its whole subtree before its next sibling.
    for (wxWindow* child : root.GetChildren()) {
        if (auto* control = dynamic_cast<Control*>(child); control && control->IsShown() && control->IsEnabled())
            found.push_back(control);
        for (Control* inner : enabledControls<Control>(*child)) found.push_back(inner);
    }
    return found;
}

// Looks among the shown and enabled buttons, so one that is hidden or greyed out gives null just
// like one that does not exist.
ui::ThemedButton* buttonWithId(wxWindow& dialog, int id) {
    for (auto* button : enabledControls<ui::ThemedButton>(dialog))
        if (button->GetId() == id) return button;
    return nullptr;
}

// Every check box and radio button of the dialog once: Space flips each box and back
// and selects each radio button; the radio buttons selected at first are selected
// again at the end. Returns how many toggles were worked.
std::size_t toggleEverything(wxUIActionSimulator& input, wxWindow& dialog) {
    std::size_t worked = 0;
    // The first failure ends the round: the controls after it could not be reached.
    for (ui::ThemedCheckBox* box : enabledControls<ui::ThemedCheckBox>(dialog)) {
        // The value is read first because a box may start ticked or not; the first Space must
        // change it and the second restore it. Both presses together count as one toggle.
        const bool was = box->GetValue();
        const std::string label = box->GetLabel().utf8_string();
        // The comma operator makes this record the failure and then return the count reached so
        // far; the failure message itself is not the returned value.
        if (!tabTo(input, box)) return ADD_FAILURE() << "Tab never reached " << label, worked;
        if (!pressUntil(input, WXK_SPACE, [&] { return box->GetValue() != was; }))
            return ADD_FAILURE() << "Space did not toggle " << label, worked;
        if (!pressUntil(input, WXK_SPACE, [&] { return box->GetValue() == was; }))
            return ADD_FAILURE() << "Space did not toggle back " << label, worked;
        ++worked;
    }
    // Collected before the loop below selects each button in turn, which by its end has left the
    // last one of a group selected.
    std::vector<ui::ThemedRadioButton*> selectedFirst;
    const auto radios = enabledControls<ui::ThemedRadioButton>(dialog);
    for (ui::ThemedRadioButton* radio : radios)
        if (radio->GetValue()) selectedFirst.push_back(radio);
    for (ui::ThemedRadioButton* radio : radios) {
        const std::string label = radio->GetLabel().utf8_string();
        if (!tabTo(input, radio)) return ADD_FAILURE() << "Tab never reached " << label, worked;
        // For a button that is selected already the condition holds at once, so Space is merely
        // required not to clear it.
        if (!pressUntil(input, WXK_SPACE, [&] { return radio->GetValue(); }))
            return ADD_FAILURE() << "Space did not select " << label, worked;
        ++worked;
    }
    // The focus is now on the last radio button, so the way back is by Shift+Tab. These presses
    // are not added to the count.
    for (ui::ThemedRadioButton* radio : selectedFirst) {
        if (!tabTo(input, radio, true) || !pressUntil(input, WXK_SPACE, [&] { return radio->GetValue(); }))
            return ADD_FAILURE() << "could not select " << radio->GetLabel().utf8_string() << " again", worked;
    }
    return worked;
}

TEST_F(Keyboard, ATargetIsAddedEditedAndDeletedWithKeysOnly) {
    const std::size_t defaultPeriod = static_cast<std::size_t>(config->scanPeriod());
    std::string addedService;
    WhenModal<ui::AddTargetWindow> add([&](ui::AddTargetWindow& editor) {
        // A failed ASSERT inside a script returns from the lambda only. The test goes on after it,
        // which is why the outcome is checked again once the dialog has closed.
        ASSERT_TRUE(pumpUntil([&] { return editor.hostnameField()->HasFocus(); }));
        input.Text("127.0.0.5");
        ASSERT_TRUE(pumpUntil([&] { return editor.hostnameField()->GetValue() == "127.0.0.5"; }));
        // The catalogue's list opened and chosen from with the keys; Escape there closes
        // only the list.
        ASSERT_TRUE(tabTo(input, editor.catalogueChoice()));
        // The starting index is kept because the choice is checked relative to it: one Down in the
        // list and Enter must give the entry after it.
        const int first = editor.catalogueChoice()->GetSelection();
        ASSERT_TRUE(pressUntil(input, WXK_DOWN, [&] { return editor.catalogueChoice()->IsPopupShown(); }, wxMOD_ALT));
        ASSERT_TRUE(pressUntil(input, WXK_ESCAPE, [&] { return !editor.catalogueChoice()->IsPopupShown(); }));
        EXPECT_TRUE(editor.IsShown()) << "Escape in the list leaves the dialog open";
        ASSERT_TRUE(pressUntil(input, WXK_DOWN, [&] { return editor.catalogueChoice()->IsPopupShown(); }, wxMOD_ALT));
        // Moves the mark within the open list; the choice itself is checked after Enter has closed
        // the list.
        input.Char(WXK_DOWN);
        ASSERT_TRUE(pressUntil(input, WXK_RETURN, [&] { return !editor.catalogueChoice()->IsPopupShown(); }));
        ASSERT_TRUE(pumpUntil([&] { return editor.catalogueChoice()->GetSelection() == first + 1; }))
            << "Enter in the list chooses";
        EXPECT_TRUE(editor.IsShown()) << "and leaves the dialog open";
        addedService = editor.catalogueChoice()->GetValue().utf8_string();  // the name and its port

        ASSERT_TRUE(tabTo(input, buttonWithId(editor, wxID_ADD)));
        ASSERT_TRUE(pressUntil(input, WXK_SPACE, [&] { return editor.serviceList()->count() == 1; }));
        EXPECT_EQ(toggleEverything(input, editor), 3u) << "Enabled, Use global, Custom";
        // The round of toggles selected the original radio button again, so Custom is chosen here,
        // and the period field must then be enabled before Tab can reach it.
        ASSERT_TRUE(tabTo(input, editor.customPeriodButton()));
        ASSERT_TRUE(pressUntil(input, WXK_SPACE, [&] { return editor.periodSpin()->IsEnabled(); }));
        ASSERT_TRUE(tabTo(input, editor.periodSpin()));
        const int period = editor.periodSpin()->value();
        // Page Up is a step of ten, so a field showing 60 would have to show 70.
        ASSERT_TRUE(pressUntil(input, WXK_PAGEUP, [&] { return editor.periodSpin()->value() == period + 10; }));
        input.Char(WXK_RETURN);
        // The script stays until the dialog is hidden, so that Enter is handled while the script
        // still runs.
        pumpUntil([&] { return !editor.IsShown(); });
    });
    press('N', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return add.ran && innermostModal() == nullptr; }));
    ASSERT_EQ(registry.snapshotTargets().size(), 2u) << "Enter pressed OK";
    // The fixture's target is at index 0, so the new one follows at index 1.
    const Target added = registry.snapshotTargets()[1];
    EXPECT_EQ(added.hostname, "127.0.0.5");
    ASSERT_EQ(added.services.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this tests that the
    // chosen entry begins with the service's name and a space.
    EXPECT_EQ(addedService.rfind(added.services[0].name + " ", 0), 0u) << addedService;
    EXPECT_TRUE(added.enabled);
    EXPECT_NE(static_cast<std::size_t>(added.scanPeriod), defaultPeriod);
    EXPECT_GT(added.scanPeriod, 0);

    // Back in the host list: the new host selected, Enter edits it.
    ASSERT_TRUE(tabTo(input, frame->sidebar().hostList()));
    // End jumps to the last row, which belongs to the target just added; the configuration shows
    // that it really became the selected host.
    ASSERT_TRUE(pressUntil(input, WXK_END, [&] { return config->selectedHost() == "127.0.0.5"; }));
    WhenModal<ui::AddTargetWindow> edit([&](ui::AddTargetWindow& editor) {
        ASSERT_TRUE(editor.editMode());
        // In edit mode the focus starts in the description, whereas the editor for a new target
        // starts in the hostname.
        ASSERT_TRUE(pumpUntil([&] { return editor.descriptionField()->HasFocus(); }));
        input.Text("edge");
        ASSERT_TRUE(pumpUntil([&] { return editor.descriptionField()->GetValue() == "edge"; }));
        ASSERT_TRUE(tabTo(input, editor.globalPeriodButton()));
        // The period field being disabled is the sign that the global period has been chosen.
        ASSERT_TRUE(pressUntil(input, WXK_SPACE, [&] { return !editor.periodSpin()->IsEnabled(); }));
        ASSERT_TRUE(tabTo(input, editor.enabledBox()));
        ASSERT_TRUE(pressUntil(input, WXK_SPACE, [&] { return !editor.enabledBox()->GetValue(); }));
        // The dialog for adding was confirmed with Enter from a field; this one is confirmed by
        // Space on the button itself.
        ASSERT_TRUE(tabTo(input, editor.okButton()));
        input.Char(WXK_SPACE);
        pumpUntil([&] { return !editor.IsShown(); });
    });
    input.Char(WXK_RETURN);
    ASSERT_TRUE(pumpUntil([&] { return edit.ran && innermostModal() == nullptr; }));
    const Target edited = registry.snapshotTargets()[1];
    EXPECT_EQ(edited.description, "edge");
    EXPECT_EQ(edited.scanPeriod, 0) << "the global period again";
    EXPECT_FALSE(edited.enabled);

    // Delete asks; Shift+Tab to "Yes" and Space answers it.
    ASSERT_TRUE(tabTo(input, frame->sidebar().hostList()));
    std::string question;
    WhenModal<ui::MessageDialog> answer([&](ui::MessageDialog& dialog) {
        // Copied out while the dialog exists, because the title is compared after it has closed.
        question = dialog.GetTitle().utf8_string();
        ui::ThemedButton* yes = buttonWithId(dialog, wxID_YES);
        ASSERT_NE(yes, nullptr);
        ASSERT_TRUE(tabTo(input, yes, true));
        input.Char(WXK_SPACE);
        pumpUntil([&] { return !dialog.IsShown(); });
    });
    input.Char(WXK_DELETE);
    ASSERT_TRUE(pumpUntil([&] { return answer.ran && innermostModal() == nullptr; }));
    EXPECT_EQ(question, "Delete target");
    ASSERT_TRUE(pumpUntil([&] { return registry.snapshotTargets().size() == 1; }));
    EXPECT_EQ(registry.snapshotTargets()[0].hostname, "127.0.0.2");
}

TEST_F(Keyboard, SettingsAreToggledAndChangedWithKeysOnly) {
    const int period = config->scanPeriod();
    const bool notifications = config->osNotifications();
    std::size_t toggled = 0;
    // The first visit flips the controls back and forth and leaves with Escape, so nothing from it
    // may show up in the configuration when the second visit is confirmed.
    WhenModal<ui::SettingsWindow> cancelled([&](ui::SettingsWindow& settings) {
        toggled = toggleEverything(input, settings);
        input.Char(WXK_ESCAPE);
        pumpUntil([&] { return !settings.IsShown(); });
    });
    ASSERT_TRUE(tabTo(input, frame->sidebar().settingsButton()));
    input.Char(WXK_SPACE);
    ASSERT_TRUE(pumpUntil([&] { return cancelled.ran && innermostModal() == nullptr; }));
    EXPECT_GE(toggled, 7u) << "four check boxes at least and the alarm's three radio buttons";

    WhenModal<ui::SettingsWindow> changed([&](ui::SettingsWindow& settings) {
        ASSERT_TRUE(tabTo(input, settings.scanPeriodField()));
        // Up raises the value by one, and the stored period is later compared with that same sum.
        ASSERT_TRUE(pressUntil(input, WXK_UP, [&] { return settings.scanPeriodField()->value() == period + 1; }));
        input.Char(WXK_RETURN);
        pumpUntil([&] { return !settings.IsShown(); });
    });
    press(',', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return changed.ran && innermostModal() == nullptr; }));
    EXPECT_EQ(config->scanPeriod(), period + 1) << "Enter pressed OK";
    EXPECT_EQ(config->osNotifications(), notifications) << "toggled back before";
}

TEST_F(Keyboard, EveryWindowOpensAndClosesWithKeysOnly) {
    const auto tabAndPress = [&](wxWindow* button, int key) {
        // The inner lambda runs after the outer one has returned, so it copies the button and the
        // key instead of referring to the outer parameters.
        return [this, button, key] {
            ASSERT_TRUE(tabTo(input, button));
            input.Char(key);
        };
    };
    ui::BottomBar& bar = frame->bottomBar();
    EXPECT_TRUE(opensAndClosesOnEscape<ui::OutagesWindow>(tabAndPress(bar.outagesButton(), WXK_SPACE), input));
    EXPECT_TRUE(opensAndClosesOnEscape<ui::LogWindow>(tabAndPress(bar.logButton(), WXK_RETURN), input));
    EXPECT_TRUE(opensAndClosesOnEscape<ui::AboutWindow>(tabAndPress(bar.aboutButton(), WXK_SPACE), input));
    EXPECT_TRUE(opensAndClosesOnEscape<ui::SettingsWindow>(tabAndPress(frame->sidebar().settingsButton(), WXK_RETURN),
                                                           input));

    // The service catalogue from the editor, and a service's editor from the catalogue.
    bool serviceEditorOpened = false;
    // Three dialogs are stacked here: target editor, service catalogue, service editor. Each
    // script is set up before the key that opens its dialog, and the dialogs close from the
    // innermost outwards.
    WhenModal<ui::AddTargetWindow> editor([&](ui::AddTargetWindow& window) {
        WhenModal<ui::ServiceCatalogueWindow> catalogue([&](ui::ServiceCatalogueWindow& list) {
            serviceEditorOpened = opensAndClosesOnEscape<ui::ServiceEditWindow>(
                [&] {
                    ASSERT_TRUE(tabTo(input, list.list()));
                    // A row must be selected before Edit is pressed; an index of 0 or more shows
                    // that Down selected one.
                    ASSERT_TRUE(pressUntil(input, WXK_DOWN, [&] { return list.list()->selection() >= 0; }));
                    ASSERT_TRUE(tabTo(input, list.editButton()));
                    input.Char(WXK_SPACE);
                },
                input);
            input.Char(WXK_ESCAPE);
            pumpUntil([&] { return !list.IsShown(); });
        });
        ASSERT_TRUE(tabTo(input, buttonWithId(window, wxID_EDIT)));
        input.Char(WXK_SPACE);
        // Escape goes to the innermost dialog, so the script waits until that is no longer the
        // catalogue. The next Escape then closes the target editor.
        pumpUntil([&] { return catalogue.ran && !dynamic_cast<ui::ServiceCatalogueWindow*>(innermostModal()); });
        input.Char(WXK_ESCAPE);
        pumpUntil([&] { return !window.IsShown(); });
    });
    ASSERT_TRUE(tabTo(input, frame->sidebar().addTargetButton()));
    input.Char(WXK_SPACE);
    ASSERT_TRUE(pumpUntil([&] { return editor.ran && innermostModal() == nullptr; }));
    EXPECT_TRUE(serviceEditorOpened);
    EXPECT_EQ(registry.snapshotTargets().size(), 1u) << "Escape added nothing";

    // The colours: the popup's list, slider and boxes with keys, Escape closes it.
    const int theme = appearance::currentThemeIndex();
    ASSERT_TRUE(tabTo(input, frame->sidebar().colorsButton()));
    ASSERT_TRUE(pressUntil(input, WXK_RETURN, [&] { return frame->sidebar().colorsPopup() != nullptr; }));
    // Use this pointer only while the popup is open; after the closing Escape the sidebar gives
    // null for it.
    ui::ColorsPopup* colours = frame->sidebar().colorsPopup();
    ASSERT_TRUE(pumpUntil([&] { return colours->IsShown(); }));
    ASSERT_TRUE(tabTo(input, colours->themeList()));
    EXPECT_TRUE(pressUntil(input, WXK_DOWN, [&] { return appearance::currentThemeIndex() == theme + 1; }));
    EXPECT_TRUE(pressUntil(input, WXK_UP, [&] { return appearance::currentThemeIndex() == theme; }));
    ASSERT_TRUE(tabTo(input, colours->saturationSlider()));
    const int saturation = appearance::saturationLevel();
    EXPECT_TRUE(pressUntil(input, WXK_LEFT, [&] { return appearance::saturationLevel() == saturation - 1; }));
    EXPECT_TRUE(pressUntil(input, WXK_RIGHT, [&] { return appearance::saturationLevel() == saturation; }));
    EXPECT_EQ(toggleEverything(input, *colours), 2u) << "Visual Bloom, Bold borders";
    EXPECT_TRUE(pressUntil(input, WXK_ESCAPE, [&] { return frame->sidebar().colorsPopup() == nullptr; }));

    // A service's detail popup from its card; Escape closes it.
    ui::TargetView& view = frame->targetView();
    // The fixture's target has one service, which supplies the card opened below.
    ASSERT_FALSE(view.serviceCards().empty());
    ASSERT_TRUE(tabTo(input, view.serviceCards()[0]));
    ASSERT_TRUE(pressUntil(input, WXK_RETURN, [&] { return view.detailPopup() != nullptr; }));
    // The popup is asked for anew on each poll and tested for null, as it may go away while events
    // are handled.
    ASSERT_TRUE(pumpUntil([&] { return view.detailPopup() && view.detailPopup()->IsShown(); }));
    EXPECT_TRUE(pressUntil(input, WXK_ESCAPE, [&] { return view.detailPopup() == nullptr; }));
}

// Pixels that differ clearly between two pictures of one window.
int differingPixels(const wxBitmap& first, const wxBitmap& second) {
    const wxImage a = first.ConvertToImage();
    const wxImage b = second.ConvertToImage();
    // A picture that is missing or has another size gives -1, which fails the caller's "more than
    // 20" check instead of passing as a difference.
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return -1;
    int count = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    // Steps through both pictures three bytes at a time, red, green and blue. A pixel counts when
    // its three differences add up to more than 30: 10 + 10 + 10 does not count, 10 + 10 + 11
    // does.
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i, p += 3, q += 3)
        count += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
    return count;
}

// Tabs once round the window from `start` (which has the focus), checking that each
// stop but a text field is drawn differently while it has the focus; returns how many
// stops there are.
std::size_t tabRoundCheckingMarks(wxUIActionSimulator& input, wxWindow* start) {
    wxWindow* focused = start;
    // Taken while the control has the focus; the loop compares it with a second picture of the
    // same control after Tab has moved on.
    wxBitmap marked = ui::drawWindowPicture(*focused);
    std::size_t stops = 1;
    // The start counts as the first stop. With stops A, B and C, the Tabs from A to B and from B
    // to C raise the count to 3, and the one from C to A returns it.
    for (; stops < 80; ++stops) {
        input.Char(WXK_TAB);
        if (!pumpUntil([&] { return wxWindow::FindFocus() != focused; }))
            return ADD_FAILURE() << "Tab stuck on " << typeid(*focused).name(), stops;
        // A text field shows its caret instead, which blinks.
        if (!dynamic_cast<wxTextCtrl*>(focused)) {
            // Asks for at least 21 clearly changed pixels, so a few stray ones do not pass for a
            // focus mark.
            EXPECT_GT(differingPixels(marked, ui::drawWindowPicture(*focused)), 20)
                << typeid(*focused).name() << " looks the same with and without the focus";
        }
        focused = wxWindow::FindFocus();
        if (!focused) return ADD_FAILURE() << "the focus left the window", stops;
        if (focused == start) return stops;
        // The next control is pictured before the following Tab takes the focus from it.
        marked = ui::drawWindowPicture(*focused);
    }
    ADD_FAILURE() << "Tab did not come round";
    return stops;
}

TEST_F(Keyboard, EveryTabStopShowsThatItHasTheFocus) {
    ui::HostListPanel* start = frame->sidebar().hostList();
    ASSERT_TRUE(tabTo(input, start));
    // The host list, three sidebar buttons, the service card and four round buttons.
    EXPECT_GE(tabRoundCheckingMarks(input, start), 9u) << "the main window";

    // Remains 0 when the script never runs or stops early, so the minimum checked after the dialog
    // fails as well.
    std::size_t settingsStops = 0;
    WhenModal<ui::SettingsWindow> settings([&](ui::SettingsWindow& window) {
        ASSERT_TRUE(tabTo(input, window.scanPeriodField()));
        // The round ends when the focus is back on exactly the starting window. A spin control can
        // hold the focus through its inner field, so the window that really has the focus is
        // passed instead of the control.
        settingsStops = tabRoundCheckingMarks(input, wxWindow::FindFocus());
        input.Char(WXK_ESCAPE);
        pumpUntil([&] { return !window.IsShown(); });
    });
    press(',', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return settings.ran && innermostModal() == nullptr; }));
    EXPECT_GE(settingsStops, 15u) << "Settings";

    std::size_t editorStops = 0;
    WhenModal<ui::AddTargetWindow> editor([&](ui::AddTargetWindow& window) {
        ASSERT_TRUE(tabTo(input, window.hostnameField()));
        editorStops = tabRoundCheckingMarks(input, window.hostnameField());
        input.Char(WXK_ESCAPE);
        pumpUntil([&] { return !window.IsShown(); });
    });
    press('N', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return editor.ran && innermostModal() == nullptr; }));
    EXPECT_GE(editorStops, 12u) << "the target editor";
}

}  // namespace

/*
 * Drives the dialogs and popups with simulated key presses and checks where the focus goes and
 * what closes. For the Tab tests, visual_order works out the expected sequence from the controls
 * on screen, tabRound() records the one really taken, and expectTabInReadingOrder() compares the
 * two from wherever the focus began. Dialogs are reached through inDialog(), popups directly on
 * the frame. Key presses go to the focused window, so the focus must have settled before each one.
 * A last test checks the reading order itself on plain rectangles, without a window.
 */
#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "config/app_config.h"
#include "editor_fixture.h"
#include "net/adapter_source.h"
#include "ui/about_window.h"
#include "ui/add_target_window.h"
#include "ui/colors_popup.h"
#include "ui/controls/themed_button.h"
#include "ui/help_window.h"
#include "ui/host_list_panel.h"
#include "ui/log_window.h"
#include "ui/main_frame.h"
#include "ui/main_window/bottom_bar.h"
#include "ui/main_window/hosts_exchange_commands.h"
#include "ui/main_window/sidebar.h"
#include "ui/main_window/target_view.h"
#include "ui/message_dialog.h"
#include "ui/outages_window.h"
#include "ui/service_catalogue_window.h"
#include "ui/service_detail_popup.h"
#include "ui/service_edit_window.h"
#include "ui/settings_window.h"
#include "dialog_cases.h"
#include "visual_order.h"

// Every dialog and popup of the main window from the keyboard: Tab visits the controls
// in the order they are seen, and Escape closes it.
namespace {

using dialog_cases::DialogCase;
using dialog_cases::dialogCases;
using dialog_cases::inDialog;
using dialog_cases::ofType;
using dialog_cases::showing;
using dialog_script::WhenModal;
using themed_gui::pump;
using themed_gui::pumpUntil;

// Names a window by class, label and screen position, since many controls have no label or share
// one. Labels are cut to 24 bytes to keep the messages short.
std::string describe(const wxWindow* window) {
    if (!window) return "nothing";
    const wxRect r = window->GetScreenRect();
    std::string label = window->GetLabel().utf8_string();
    if (label.size() > 24) label = label.substr(0, 24);
    return wxString(window->GetClassInfo()->GetClassName()).utf8_string() + " \"" + label + "\" at " +
           std::to_string(r.x) + "," + std::to_string(r.y);
}

std::string describe(const std::vector<wxWindow*>& windows) {
    std::string text;
    for (const wxWindow* window : windows) text += "\n  " + describe(window);
    return text;
}

// Opens the main window with a single target that has two services. The tests rely on that target:
// the target editor opens the first one, the detail popup its first service, and the Escape test
// counts the targets at the end.
class DialogKeys : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        config = std::make_shared<AppConfig>(home.settingsFile().string());
        Target target;
        target.hostname = target.ipAddress = "127.0.0.2";
        target.description = "a loopback host";
        for (const char* name : {"ICMP Ping", "HTTP"})
            target.services.push_back(registry.catalogue()[static_cast<std::size_t>(catalogueIndex(name))]);
        target.enabled = false;
        registry.addTarget(target);
        // An empty list of adapters keeps the network of the machine out of the window.
        const net::AdapterSource noAdapters{[] { return std::vector<net::AdapterInfo>{}; },
                                            [](const net::AdapterInfo&) { return net::TrafficCounters{}; }};
        frame = new ui::MainFrame(config, database, registry, systemClock(), noAdapters);
        frame->Show();
        pump(200);
        frame->Raise();
        // Gives the focus a known place in the main window before a test opens anything.
        frame->sidebar().hostList()->SetFocus();
        pump(100);
    }
    void TearDown() override {
        frame->Destroy();
        // Destroy() may delete the frame only later, in the event loop. Pumping lets that happen
        // while the fixture's registry and database still exist.
        pump(50);
        EditorFixture::TearDown();
    }

    std::shared_ptr<AppConfig> config;
    ui::MainFrame* frame = nullptr;
    wxUIActionSimulator input;
};

// The window of `known` that holds the focus (the focus may sit in a part of one).
wxWindow* focusedAmong(const std::vector<wxWindow*>& known) {
    // Climbs from the focused window to its parents, so a text field inside a composite control
    // counts as that control.
    for (wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent()) {
        if (std::find(known.begin(), known.end(), window) != known.end()) return window;
        // Stops at the dialog or popup itself, whose parent is the main window and no part of this
        // round.
        if (window->IsTopLevel()) break;
    }
    // Nothing known holds the focus, so the stranger itself is returned (or null) and appears in
    // the failure message.
    return wxWindow::FindFocus();
}

// Tab from wherever the focus is, until it comes back there; the windows it visited,
// the first included.
std::vector<wxWindow*> tabRound(const std::vector<wxWindow*>& known, wxUIActionSimulator& input) {
    std::vector<wxWindow*> visited{focusedAmong(known)};
    // A round of n controls takes n presses. The limit of n + 2 ends the loop when the focus never
    // returns to where it began, for example because it is caught between two later controls.
    for (std::size_t step = 0; step <= known.size() + 1; ++step) {
        wxWindow* before = focusedAmong(known);
        input.Char(WXK_TAB);
        // A window alone in its round keeps the focus; then there is nothing to wait for.
        pumpUntil([&] { return focusedAmong(known) != before; }, known.size() > 1 ? 2000 : 300);
        wxWindow* now = focusedAmong(known);
        // Back at the start: the round is complete, and the first window is not listed twice.
        if (now == visited.front()) break;
        visited.push_back(now);
    }
    return visited;
}

// Tab goes round the window's controls in reading order.
void expectTabInReadingOrder(wxWindow& top, wxUIActionSimulator& input, const std::string& name) {
    const std::vector<wxWindow*> expected = visual_order::focusableInReadingOrder(top);
    ASSERT_FALSE(expected.empty()) << name << ": nothing takes the focus";
    const std::vector<wxWindow*> visited = tabRound(expected, input);
    const auto start = std::find(expected.begin(), expected.end(), visited.front());
    ASSERT_NE(start, expected.end()) << name << ": the focus starts on " << describe(visited.front())
                                     << ", outside the controls" << describe(expected);
    // Turns the expected order so that it begins where the focus was: with A, B, C expected and
    // the focus on B, Tab has to visit B, C, A.
    std::vector<wxWindow*> wanted(start, expected.end());
    wanted.insert(wanted.end(), expected.begin(), start);
    EXPECT_EQ(visited, wanted) << name << ": Tab went" << describe(visited) << "\nin reading order"
                               << describe(wanted);
}

TEST_F(DialogKeys, TabVisitsTheControlsOfEveryDialogInReadingOrder) {
    for (const DialogCase& dialogCase : dialogCases()) {
        inDialog(*frame, registry, dialogCase,
                 [&](wxDialog& dialog) { expectTabInReadingOrder(dialog, input, dialogCase.name); });
    }
}

TEST_F(DialogKeys, EscapeClosesEveryDialog) {
    std::vector<DialogCase> cases = dialogCases();
    // The question before an import (the file dialogs are the toolkit's own).
    cases.push_back({"import", [](ui::MainFrame& f, TargetRegistry&) { f.exchange().onImport(); },
                     ofType<ui::MessageDialog>()});
    for (const DialogCase& dialogCase : cases) {
        // Nothing is ended here by hand. If Escape fails, the expectation reports it after the
        // wait and inDialog() cancels the dialog, so the next case can still run.
        inDialog(*frame, registry, dialogCase, [&](wxDialog& dialog) {
            input.Char(WXK_ESCAPE);
            EXPECT_TRUE(pumpUntil([&] { return !dialog.IsShown(); })) << dialogCase.name;
        });
    }
    // The cases include the editors for new targets and the question before an import, so a target
    // too many would show that Escape had confirmed one of them.
    EXPECT_EQ(registry.snapshotTargets().size(), 1u) << "Escape added nothing";
}

// Clear disables itself; the keys that close the window still work after it.
TEST_F(DialogKeys, TheLogWindowClosesFromTheKeyboardAfterClear) {
    const std::string path = (home.home() / "keys.log").string();
    for (const int key : {WXK_ESCAPE, WXK_RETURN}) {
        // Written anew for each key, because the round before has cleared the log. The temporary
        // stream closes at the end of the statement, so the lines are in the file before the
        // window reads it.
        std::ofstream(path) << "first line\nsecond line\n";
        const DialogCase log{"log", showing<ui::LogWindow>([&](ui::MainFrame& f, TargetRegistry&) {
                                 return new ui::LogWindow(&f, wxString::FromUTF8(path));
                             }),
                             ofType<ui::LogWindow>()};
        inDialog(*frame, registry, log, [&](wxDialog& dialog) {
            auto& window = dynamic_cast<ui::LogWindow&>(dialog);
            // The button becomes enabled once there is text to clear; a key pressed earlier would
            // do nothing.
            ASSERT_TRUE(pumpUntil([&] { return window.clearButton()->IsEnabled(); }));
            window.clearButton()->SetFocus();
            pump(50);
            input.Char(WXK_RETURN);
            ASSERT_TRUE(pumpUntil([&] { return window.textView()->IsEmpty(); })) << "Enter on Clear clears";
            EXPECT_FALSE(window.clearButton()->IsEnabled());
            // Clear has just disabled itself while it held the focus, so this key shows whether
            // the window still receives keys at all.
            input.Char(key);
            EXPECT_TRUE(pumpUntil([&] { return !dialog.IsShown(); })) << (key == WXK_ESCAPE ? "Escape" : "Enter");
        });
    }
}

TEST_F(DialogKeys, TabVisitsThePopupsInReadingOrderAndEscapeClosesThem) {
    frame->sidebar().toggleColorsPopup();
    // The popup is fetched anew on each pass, as it may not exist yet.
    ASSERT_TRUE(pumpUntil([&] { return frame->sidebar().colorsPopup() && frame->sidebar().colorsPopup()->IsShown(); }));
    pump(200);
    expectTabInReadingOrder(*frame->sidebar().colorsPopup(), input, "colors popup");
    input.Char(WXK_ESCAPE);
    // Closing is seen by the sidebar no longer having a popup. A pointer kept from before must not
    // be used any more.
    EXPECT_TRUE(pumpUntil([&] { return frame->sidebar().colorsPopup() == nullptr; })) << "Escape closes the Colors popup";

    frame->targetView().openServiceDetail(0);
    ASSERT_TRUE(pumpUntil([&] { return frame->targetView().detailPopup() && frame->targetView().detailPopup()->IsShown(); }));
    // Waits longer than for the colors popup, as this one opens with a transition, and its
    // controls should have reached their places before their positions are compared.
    pump(600);
    expectTabInReadingOrder(*frame->targetView().detailPopup(), input, "detail popup");
    input.Char(WXK_ESCAPE);
    EXPECT_TRUE(pumpUntil([&] { return frame->targetView().detailPopup() == nullptr; })) << "Escape closes the detail popup";
}

// Each case gives rectangles in some order and the indices in which they should be read. In the
// first, the left edges 200, 10 and 100 give 1, 2, 0, and tops of 10 and 12 still count as one
// row.
TEST(VisualOrder, ColumnsOfSectionsAreReadOneAfterTheOtherAndRowsLeftToRight) {
    struct Case {
        const char* layout;
        std::vector<wxRect> rects;
        std::vector<std::size_t> order;
    };
    // In the two columns, the gap from x 543 to 561 is 18 wide, while the empty row below the
    // headers, from y 28 to 35, is only 7 high. The first footer button spans x 474 to 556 and
    // reaches into that gap, yet both buttons must come last. In the form, labels and fields are
    // 10 apart and so are the rows; there the rows must win.
    const std::vector<Case> cases = {
        {"a row of buttons", {{200, 10, 80, 30}, {10, 10, 80, 30}, {100, 12, 80, 26}}, {1, 2, 0}},
        {"a list with buttons beside it, and a footer",
         {{10, 10, 300, 200}, {320, 10, 80, 30}, {320, 46, 80, 30}, {150, 230, 80, 30}},
         {0, 1, 2, 3}},
        // Two columns of sections (headers and panels) above OK and Cancel: the gap
        // between the columns is wider than any empty row across both.
        {"two columns of sections",
         {{18, 14, 100, 14},  {18, 35, 525, 162}, {18, 212, 100, 14}, {18, 233, 525, 90},   // left
          {561, 14, 100, 14}, {561, 35, 543, 131}, {561, 180, 100, 14}, {561, 201, 543, 95},  // right
          {474, 832, 82, 28}, {566, 832, 82, 28}},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"rows of a form", {{10, 10, 60, 20}, {80, 10, 200, 20}, {10, 40, 60, 20}, {80, 40, 200, 20}}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(visual_order::readingOrder(c.rects), c.order) << c.layout;
}

}  // namespace

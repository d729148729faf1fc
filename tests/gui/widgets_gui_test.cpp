/*
 * Drives the themed controls with simulated mouse and keyboard input and checks their state, the
 * events they send and the callbacks they make. Each test gets a fresh shown frame, puts a control
 * on its panel with place(), sends input and then compares what was recorded. Simulated input
 * travels through the system's queue, so the helpers pump events until a counter has seen the
 * expected ones before a test reads a result. Wheel events skip that route and are handled before
 * the helper returns. Click positions are client pixels that rely on the sizes given to place().
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <vector>

#include "appearance/theme_registry.h"
#include "themed_gui_environment.h"
#include "ui/controls/circle_icon_button.h"
#include "ui/controls/page_indicator.h"
#include "ui/controls/pager_arrow_button.h"
#include "ui/controls/pulse_logo.h"
#include "ui/controls/sidebar_action_button.h"
#include "ui/controls/themed_choice.h"
#include "ui/controls/themed_list_box.h"
#include "ui/controls/themed_scroll_bar.h"
#include "ui/controls/themed_separator.h"
#include "ui/controls/themed_slider.h"
#include "ui/controls/themed_spin_ctrl.h"

namespace {

using themed_gui::pumpPastTimer;
using themed_gui::pumpUntil;

// A shown frame with a panel holding the control under test at a fixed size.
struct WidgetFrame : ::testing::Test {
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxUIActionSimulator input;

    // A failed ASSERT here ends SetUp and gtest then skips the test body, but TearDown still runs
    // and destroys the frame. Showing comes first because simulated input goes to whatever window
    // is really on the screen with the focus.
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "widgets", wxPoint(50, 50), wxSize(500, 400));
        panel = new wxPanel(frame);
        ASSERT_TRUE(themed_gui::showAndWait(*frame)) << "the frame was never shown with the focus";
        ASSERT_TRUE(themed_gui::waitUntilLaidOut(*panel));
    }
    // The panel and the placed controls are children of the frame, so they go with it; tests
    // create them with new and never delete them.
    void TearDown() override { themed_gui::destroyAndWait(frame); }
    template <typename Widget>
    Widget* place(Widget* widget, const wxPoint& at, const wxSize& size) {
        // The failure is an EXPECT because gtest's ASSERT macros return without a value, which a
        // function returning the widget cannot do.
        widget->SetSize(wxRect(at, size));
        EXPECT_TRUE(themed_gui::waitUntilLaidOut(*widget)) << "the widget was never laid out";
        return widget;
    }
    // Moves the pointer onto a point of the window's client area.
    void moveTo(wxWindow* window, int x, int y) { themed_gui::moveTo(input, *window, wxPoint(x, y)); }
    // wx 3.2 cannot simulate the wheel, so the notch is delivered as the event itself.
    static void turnWheel(wxWindow* window, int notches) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetEventObject(window);
        // A positive rotation turns the wheel up, away from the user. One notch down is -120 with
        // a delta of 120, so at three lines per action it asks for three lines down.
        wheel.m_wheelRotation = notches * 120;
        wheel.m_wheelDelta = 120;
        wheel.m_linesPerAction = 3;
        // ProcessEvent runs the handlers before it returns, so a caller can check the result at
        // once without pumping.
        window->GetEventHandler()->ProcessEvent(wheel);
    }
    // Sends input and pumps until `count` more events of the types have been handled.
    void sendAndWait(std::initializer_list<wxEventType> types, const std::function<void()>& send, int count = 1) {
        // Adds up the counts of the listed types, so a press counts whether it arrives as a plain
        // press or as a double click.
        const auto seen = [&] {
            int sum = 0;
            for (wxEventType type : types) sum += counter.seen[type];
            return sum;
        };
        // The target is fixed before the input is sent. The counts carry over from earlier input
        // in the same test, so an absolute count would be met too early: with 2 seen and 1 more
        // wanted, the wait ends at 3.
        const int wanted = seen() + count;
        send();
        EXPECT_TRUE(pumpUntil([&] { return seen() >= wanted; })) << "input did not arrive";
        wxTheApp->Yield(true);  // what the handlers queued
    }
    void sendAndWait(wxEventType type, const std::function<void()>& send, int count = 1) {
        sendAndWait({type}, send, count);
    }
    // A second press soon after the first at the same place arrives as a double click.
    void press() { sendAndWait({wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK}, [this] { input.MouseDown(); }); }
    void release() { sendAndWait(wxEVT_LEFT_UP, [this] { input.MouseUp(); }); }
    // The simulator sends key down and then key up for a character, so once the key up has been
    // counted the press before it has been handled as well.
    void typeKey(int key) { sendAndWait(wxEVT_KEY_UP, [this, key] { input.Char(key); }); }
    // Returns after the button release has been seen, so a test may read the control's state in
    // the next line.
    void clickAt(wxWindow* window, int x, int y) {
        moveTo(window, x, y);
        press();
        release();
    }
    // A disabled control gets no input: the pointer then moves onto the panel, and once
    // the panel has seen that, the click before it has been dealt with too.
    void clickDisabledAt(wxWindow* window, int x, int y) {
        moveTo(window, x, y);
        input.MouseClick();
        // Three pixels in from the panel's lower right corner, a spot that the controls placed in
        // the upper left leave free, so the panel itself gets the motion.
        const wxPoint aside(panel->GetClientSize().x - 3, panel->GetClientSize().y - 3);
        sendAndWait(wxEVT_MOTION, [&] { input.MouseMove(panel->ClientToScreen(aside)); });
    }
    themed_gui::EventCounter counter;
};

// Counts the command events of one type that reach the frame's panel.
struct EventLog {
    // The integer carried by each event, in order of arrival; for the list box it is the row, for
    // the slider the value.
    std::vector<int> values;
    template <typename EventTag>
    void listen(wxWindow* window, const EventTag& type) {
        // Command events climb from a control to its parents, which is why binding on the panel is
        // enough. The handler keeps a pointer to this log, so the log must exist for as long as
        // such events can arrive.
        window->Bind(type, [this](wxCommandEvent& event) { values.push_back(event.GetInt()); });
    }
};

using ListBoxTest = WidgetFrame;

TEST_F(ListBoxTest, ClickSelectsOnceAndSendsOneEvent) {
    auto* list = place(new ui::ThemedListBox(panel, 5), {10, 10}, {200, 120});
    for (int i = 0; i < 4; ++i) list->append(wxString::Format("Row %d", i), "x");
    EventLog events;
    events.listen(panel, wxEVT_LISTBOX);

    // With rows 24 pixels high, y = 29 lies in row 1. Four rows take 96 of the 120 pixels, so
    // nothing has to scroll, and x = 199, the last column, must still belong to the row.
    clickAt(list, 199, 24 + 5);  // right edge: no scroll bar when the rows fit
    EXPECT_EQ(list->selection(), 1);
    EXPECT_EQ(events.values, std::vector<int>{1});

    clickAt(list, 50, 24 + 10);  // the selected row again
    EXPECT_EQ(events.values.size(), 1u);

    // Selecting from code must stay silent, and an index past the last row, 9 with four rows,
    // clears the selection to -1. Queued calls are run before the final count so that an event
    // sent late would still be noticed.
    list->setSelection(3);
    EXPECT_EQ(list->selection(), 3);
    list->setSelection(9);
    EXPECT_EQ(list->selection(), -1);
    themed_gui::waitForQueuedCalls(*list);
    EXPECT_EQ(events.values.size(), 1u);
}

TEST_F(ListBoxTest, DeletingTheSelectedLastRowSelectsTheNewLastRow) {
    auto* list = place(new ui::ThemedListBox(panel, 5), {10, 10}, {200, 120});
    for (int i = 0; i < 3; ++i) list->append(wxString::Format("Row %d", i));
    list->setSelection(2);
    list->deleteRow(2);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->selection(), 1);
    // An index outside the list is ignored. The selection is still 1 here, so removing row 0 twice
    // moves it to 0 and then leaves an empty list with -1.
    list->deleteRow(7);
    EXPECT_EQ(list->count(), 2);
    list->deleteRow(0);
    list->deleteRow(0);
    EXPECT_EQ(list->selection(), -1);
    list->append("again");
    list->setSelection(0);
    list->clear();
    EXPECT_EQ(list->selection(), -1);
    EXPECT_EQ(list->count(), 0);
}

// The selection follows the row, not the index. Starting on Row 2, deleting row 0 gives index 1;
// deleting that row selects Row 3 at the same index; deleting Row 3, then the last, falls back to
// index 0.
TEST_F(ListBoxTest, DeletingARowAboveTheSelectionKeepsTheSelectedRow) {
    auto* list = place(new ui::ThemedListBox(panel, 5), {10, 10}, {200, 120});
    for (int i = 0; i < 4; ++i) list->append(wxString::Format("Row %d", i));
    list->setSelection(2);
    list->deleteRow(0);
    EXPECT_EQ(list->selection(), 1);  // still "Row 2"
    list->deleteRow(1);               // the selected row itself: the next one takes its place
    EXPECT_EQ(list->selection(), 1);
    list->deleteRow(1);
    EXPECT_EQ(list->selection(), 0);
}

TEST_F(ListBoxTest, WheelAndTrackScrollALongList) {
    auto* list = place(new ui::ThemedListBox(panel, 10), {10, 10}, {200, 240});
    for (int i = 0; i < 200; ++i) list->append(wxString::Format("Row %d", i));
    // With 24 pixel rows, 200 rows make 4800 pixels in a view of 240. A thumb in proportion would
    // be only 12 pixels high, so the height of one row expected below is a lower limit.
    const int rowHeight = list->geometry().rowHeight;
    ASSERT_TRUE(list->geometry().hasBar());
    EXPECT_EQ(list->geometry().thumb()->height, rowHeight);

    turnWheel(list, -1);  // one notch down
    EXPECT_EQ(list->scrollOffset(), 3 * rowHeight);
    // Two notches up ask for six rows but only three lie above, so the offset stops at 0. The
    // notch down after it leaves the list 72 pixels in, assuming 24 pixel rows.
    turnWheel(list, 2);
    EXPECT_EQ(list->scrollOffset(), 0);
    turnWheel(list, -1);
    const int afterWheel = list->scrollOffset();

    // A page is the view's height: 72 + 240 = 312, which puts row 13 at the top. The click lands
    // on the bar, so it must not select a row.
    clickAt(list, 195, 230);  // in the track below the thumb: one page down
    EXPECT_EQ(list->scrollOffset(), afterWheel + 240);
    EXPECT_EQ(list->selection(), -1);

    // Rows move with the offset: the row under a point follows.
    EXPECT_EQ(list->geometry().hitTest(50, 0), list->scrollOffset() / rowHeight);
}

TEST_F(ListBoxTest, DraggingTheThumbScrolls) {
    auto* list = place(new ui::ThemedListBox(panel, 10), {10, 10}, {200, 240});
    for (int i = 0; i < 200; ++i) list->append(wxString::Format("Row %d", i));
    moveTo(list, 195, 5);
    press();
    // The thumb is held 5 pixels below its top and moved from y = 5 to y = 221. Those 216 pixels
    // are the whole free track, 240 less a 24 pixel thumb, so the list must reach its last offset.
    moveTo(list, 195, 240 - 24 + 5);
    release();
    EXPECT_EQ(list->scrollOffset(), list->geometry().maximumOffset());
    EXPECT_EQ(list->selection(), -1);
}

using ScrollBarTest = WidgetFrame;

TEST_F(ScrollBarTest, SetScrollbarClampsWithoutCallingBack) {
    auto* bar = place(new ui::ThemedScrollBar(panel), {10, 10}, {10, 300});
    std::vector<int> positions;
    bar->setOnScroll([&](int position) { positions.push_back(position); });
    // The arguments are position, visible part, range and page. With 25 of 100 visible the last
    // position is 75, so 500 becomes 75 and the thumb ends at the bottom edge.
    bar->setScrollbar(500, 25, 100, 20);
    EXPECT_EQ(bar->position(), 75);
    EXPECT_EQ(bar->geometry().thumb()->bottom(), 300);
    // A negative range leaves nothing to scroll, so the position becomes 0, and a page of 0 is
    // raised to 1.
    bar->setScrollbar(10, 5, -4, 0);
    EXPECT_EQ(bar->position(), 0);
    EXPECT_EQ(bar->pageSize(), 1);
    EXPECT_TRUE(positions.empty());
}

TEST_F(ScrollBarTest, ClicksPageAndCallBack) {
    auto* bar = place(new ui::ThemedScrollBar(panel), {10, 10}, {10, 300});
    std::vector<int> positions;
    bar->setOnScroll([&](int position) { positions.push_back(position); });
    bar->setScrollbar(0, 25, 100, 20);
    // At position 0 the thumb covers the top 75 of 300 pixels, so y = 290 is below it and pages
    // forward by 20. The thumb then starts at 60, and y = 2 is above it and pages back.
    clickAt(bar, 5, 290);
    EXPECT_EQ(bar->position(), 20);
    clickAt(bar, 5, 2);
    EXPECT_EQ(bar->position(), 0);
    EXPECT_EQ(positions, (std::vector<int>{20, 0}));
    bar->scrollTo(0);  // no change, no call
    EXPECT_EQ(positions.size(), 2u);
}

TEST_F(ScrollBarTest, QuickSecondClickInTheTrackPagesAgain) {
    auto* bar = place(new ui::ThemedScrollBar(panel), {10, 10}, {10, 300});
    std::vector<int> positions;
    bar->setOnScroll([&](int position) { positions.push_back(position); });
    bar->setScrollbar(0, 25, 100, 20);
    moveTo(bar, 5, 290);
    // A double click is press, release, double click event, release; waiting for two releases
    // makes sure both halves were handled. At position 20 the thumb still ends above y = 290, so
    // the second half pages from 20 to 40.
    sendAndWait(wxEVT_LEFT_UP, [this] { input.MouseDblClick(); }, 2);
    EXPECT_EQ(bar->position(), 40);
    EXPECT_EQ(positions, (std::vector<int>{20, 40}));
}

TEST_F(ScrollBarTest, WholeRangeVisibleHasNoThumbAndIgnoresClicks) {
    auto* bar = place(new ui::ThemedScrollBar(panel), {10, 10}, {10, 300});
    int calls = 0;
    bar->setOnScroll([&](int) { ++calls; });
    // All 100 of 100 units are visible, so there is no thumb to be above or below and a click has
    // no direction to page in.
    bar->setScrollbar(0, 100, 100, 20);
    EXPECT_FALSE(bar->geometry().thumb());
    clickAt(bar, 5, 290);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(bar->position(), 0);
}

using SpinCtrlTest = WidgetFrame;

// The limits are passed as 600 and 30 and must come out sorted. While the field has the focus,
// value() already reports the limited number though the text still reads 5; the text is rewritten
// only when the focus leaves.
TEST_F(SpinCtrlTest, LimitsInEitherOrderAndTypedTextIsNormalisedOnLeaving) {
    auto* spin = place(new ui::ThemedSpinCtrl(panel, 600, 30, 120), {10, 10}, {100, 26});
    auto* other = place(new wxTextCtrl(panel, wxID_ANY), {10, 60}, {100, 26});
    EXPECT_EQ(spin->minimum(), 30);
    EXPECT_EQ(spin->maximum(), 600);
    EXPECT_EQ(spin->value(), 120);

    spin->textField()->SetFocus();
    // The focus may arrive with a later event. Unless the field really has it, moving on to the
    // other control would not count as leaving the field.
    ASSERT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() == spin->textField(); }));
    spin->textField()->ChangeValue("5");
    EXPECT_EQ(spin->value(), 30);
    other->SetFocus();
    EXPECT_TRUE(pumpUntil([&] { return spin->textField()->GetValue() == "30"; }));

    spin->textField()->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() == spin->textField(); }));
    // Text that is no number yields 30, which here is both the minimum and the value before it.
    spin->textField()->ChangeValue("abc");
    EXPECT_EQ(spin->value(), 30);
    other->SetFocus();
    EXPECT_TRUE(pumpUntil([&] { return spin->textField()->GetValue() == "30"; }));
}

TEST_F(SpinCtrlTest, ArrowsStepAndSendEventsButSetValueDoesNot) {
    auto* spin = place(new ui::ThemedSpinCtrl(panel, 0, 10, 9), {10, 10}, {100, 26});
    std::vector<int> values;
    panel->Bind(wxEVT_SPINCTRL, [&](wxSpinEvent& event) { values.push_back(event.GetPosition()); });
    // Changes made from code send no event, not even when -3 is limited to 0. Only the user's
    // steps are reported, so the log ends up with 10 and 9 from three clicks.
    spin->setValue(8);
    spin->setValue(-3);
    EXPECT_EQ(spin->value(), 0);
    EXPECT_TRUE(values.empty());

    spin->setValue(9);
    clickAt(spin, 95, 4);  // upper arrow
    EXPECT_EQ(spin->value(), 10);
    clickAt(spin, 95, 4);  // at the maximum: no change, no event
    clickAt(spin, 95, 22);  // lower arrow
    EXPECT_EQ(spin->value(), 9);
    EXPECT_EQ(values, (std::vector<int>{10, 9}));
}

TEST_F(SpinCtrlTest, KeysAndWheelStep) {
    auto* spin = place(new ui::ThemedSpinCtrl(panel, 1, 100, 50), {10, 10}, {100, 26});
    spin->textField()->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() == spin->textField(); }));
    typeKey(WXK_UP);
    EXPECT_EQ(spin->value(), 51);
    typeKey(WXK_DOWN);
    typeKey(WXK_DOWN);
    EXPECT_EQ(spin->value(), 49);
    // The wheel is tried on the control and on its inner text field, since the field covers most
    // of the control and would otherwise receive the event alone. The value goes from 49 to 50 and
    // back to 49.
    turnWheel(spin, 1);
    EXPECT_EQ(spin->value(), 50);
    turnWheel(spin->textField(), -1);
    EXPECT_EQ(spin->value(), 49);
}

TEST_F(SpinCtrlTest, HoldingAnArrowRepeatsUntilReleased) {
    auto* spin = place(new ui::ThemedSpinCtrl(panel, 0, 1000, 0), {10, 10}, {100, 26});
    moveTo(spin, 95, 4);
    press();
    EXPECT_EQ(spin->value(), 1);  // once at once
    EXPECT_TRUE(pumpUntil([&] { return spin->value() >= 3; }, 10000));  // then again after the delay and repeatedly
    release();
    // Read after the release has been handled, so repeats that came in before it are allowed and
    // only later ones fail the test.
    const int held = spin->value();
    pumpPastTimer(600);  // longer than the first delay and many repeats
    EXPECT_EQ(spin->value(), held);  // and no more after the release
}

TEST_F(SpinCtrlTest, LeavingTheHeldArrowStopsTheRepeat) {
    auto* spin = place(new ui::ThemedSpinCtrl(panel, 0, 1000, 0), {10, 10}, {100, 26});
    moveTo(spin, 95, 4);
    press();
    moveTo(spin, 30, 13);  // onto the text field's column, button still down
    pumpPastTimer(700);    // longer than the first delay and many repeats
    release();
    // Exactly the one step made by the press itself; a repeat during the wait would have raised it
    // further.
    EXPECT_EQ(spin->value(), 1);
}

TEST_F(SpinCtrlTest, DisabledControlHidesTheFieldAndIgnoresArrows) {
    auto* spin = place(new ui::ThemedSpinCtrl(panel, 0, 10, 4), {10, 10}, {100, 26});
    int events = 0;
    panel->Bind(wxEVT_SPINCTRL, [&](wxSpinEvent&) { ++events; });
    spin->Disable();
    EXPECT_TRUE(pumpUntil([&] { return !spin->textField()->IsShown(); }));
    // A step from code is refused too while the control is disabled: neither this call nor the
    // click may change the 4 or send an event.
    spin->step(1);
    clickDisabledAt(spin, 95, 4);
    EXPECT_EQ(spin->value(), 4);
    EXPECT_EQ(events, 0);
    spin->Enable();
    EXPECT_TRUE(pumpUntil([&] { return spin->textField()->IsShown(); }));
    EXPECT_EQ(spin->textField()->GetValue(), "4");
}

TEST_F(SpinCtrlTest, DisablingWhileAnArrowIsHeldLetsGoOfThePointer) {
    auto* spin = place(new ui::ThemedSpinCtrl(panel, 0, 10, 4), {10, 10}, {100, 26});
    // The handler disables the control from inside its own step event, while the button is down
    // and the pointer captured. The press steps from 4 to 5, and nothing may step again after
    // that.
    panel->Bind(wxEVT_SPINCTRL, [&](wxSpinEvent&) { spin->Disable(); });
    moveTo(spin, 95, 4);
    press();
    EXPECT_FALSE(spin->IsEnabled());
    // A disabled control gets no button release, so a capture kept now would never end.
    EXPECT_FALSE(spin->HasCapture());
    // Sent directly and not through release(), which would wait for a button event that a disabled
    // control does not get.
    input.MouseUp();
    pumpPastTimer(500);
    EXPECT_FALSE(spin->HasCapture()) << "after release";
    EXPECT_EQ(spin->value(), 5);
}

using SliderTest = WidgetFrame;

TEST_F(SliderTest, ClicksAndDragsSendTheNewValueOnce) {
    // A 110 pixel track between 7 pixel margins over 0..11.
    auto* slider = place(new ui::ThemedSlider(panel, 8, 11), {10, 10}, {124, 20});
    EXPECT_EQ(slider->value(), 8);
    EventLog events;
    events.listen(panel, wxEVT_SLIDER);
    // The track gives 10 pixels to each of the 11 steps. Five pixels in is 0.5 and rounds up to 1;
    // six is 0.6 and also 1; x = 30 is 2.3 and gives 2.
    clickAt(slider, 7 + 5, 10);
    EXPECT_EQ(slider->value(), 1);
    clickAt(slider, 7 + 6, 10);  // still 1: no event
    moveTo(slider, 30, 10);
    press();
    moveTo(slider, 300, 10);  // beyond the right end while captured
    release();
    EXPECT_EQ(slider->value(), 11);
    // At least 1, 2 and 11 arrive. Moves in between may add more, so only the first and last
    // values are fixed.
    ASSERT_GE(events.values.size(), 3u);
    EXPECT_EQ(events.values.front(), 1);
    EXPECT_EQ(events.values.back(), 11);
}

TEST_F(SliderTest, MaximumIsAtLeastOneAndTheValueIsKept) {
    // Only stored numbers are checked, so the slider is not laid out. A maximum of 0 becomes 1,
    // while the value 40 stays although it lies beyond it.
    auto* slider = new ui::ThemedSlider(panel, 40, 0);
    EXPECT_EQ(slider->maximum(), 1);
    EXPECT_EQ(slider->value(), 40);
}

using PagerWidgetsTest = WidgetFrame;

TEST_F(PagerWidgetsTest, PageDotsCallBackForOtherPagesOnly) {
    auto* indicator = place(new ui::PageIndicator(panel), {10, 10}, {400, 30});
    std::vector<std::uint64_t> pages;
    indicator->setOnPage([&](std::uint64_t page) { pages.push_back(page); });
    indicator->setPages(5, 0);
    // A copy taken after setPages, since the dots' places depend on the number of pages; it serves
    // until the pages change. Three pixels right of a dot's left edge is inside the dot.
    const auto layout = indicator->layout();
    const int y = 15;
    clickAt(indicator, static_cast<int>(layout.dotLeft(2) + 3), y);
    clickAt(indicator, static_cast<int>(layout.dotLeft(0) + 3), y);  // the current page
    EXPECT_EQ(pages, std::vector<std::uint64_t>{2});

    moveTo(indicator, static_cast<int>(layout.dotLeft(3) + 3), y);
    EXPECT_EQ(indicator->hoveredDot(), 3);
    // Dot 3 no longer exists with a single page, so the hover must be dropped without the pointer
    // moving, and a click then reports nothing.
    indicator->setPages(1, 0);
    EXPECT_EQ(indicator->hoveredDot(), -1);
    clickAt(indicator, 200, y);
    EXPECT_EQ(pages.size(), 1u);
}

TEST_F(PagerWidgetsTest, RangeTextsAndTheirEffectOnTheDots) {
    auto* indicator = place(new ui::PageIndicator(panel), {10, 10}, {300, 30});
    indicator->setPages(5, 1);
    const double centred = indicator->layout().startX();
    indicator->setRangeText(1, 6, 14);
    EXPECT_EQ(indicator->text(), "1-6/14");
    // A range of one entry is written as a single number. Empty totals, further down, give no text
    // at all.
    indicator->setRangeText(3, 3, 9);
    EXPECT_EQ(indicator->text(), "3/9");
    indicator->setRangeText(100000, 100005, 100010);
    // The long text needs room, so the dots move left of centre, but they keep a margin of 12
    // scaled pixels.
    EXPECT_LT(indicator->layout().startX(), centred);
    EXPECT_GE(indicator->layout().startX(), 12 * indicator->layout().scale);
    indicator->setRangeText(0, 0, 0);
    EXPECT_TRUE(indicator->text().empty());
}

TEST_F(PagerWidgetsTest, ArrowButtonsClickOnlyWhileEnabled) {
    auto* previous = place(new ui::PagerArrowButton(panel, wxLEFT), {10, 10}, {44, 34});
    int clicks = 0;
    previous->setOnClick([&] { ++clicks; });
    clickAt(previous, 22, 17);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(previous->isHovered());
    previous->Disable();
    // Disabling ends the hover at once, although the pointer still rests on the button.
    EXPECT_FALSE(previous->isHovered());
    clickDisabledAt(previous, 20, 17);
    EXPECT_EQ(clicks, 1);
}

using SidebarWidgetsTest = WidgetFrame;

TEST_F(SidebarWidgetsTest, SidebarButtonCallsBackAndHovers) {
    auto* button = place(new ui::SidebarActionButton(panel, wxString::FromUTF8("\u25A4"), "Hosts", true), {10, 10},
                         {220, 44});
    int clicks = 0;
    button->setOnClick([&] { ++clicks; });
    clickAt(button, 100, 20);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->isHovered());
    moveTo(panel, 400, 300);
    EXPECT_FALSE(button->isHovered());
    button->setActive(true);
    EXPECT_TRUE(button->isActive());
    button->setLabel("Targets");
    EXPECT_EQ(button->label(), "Targets");
}

TEST_F(SidebarWidgetsTest, CircleButtonCallsBackAndHovers) {
    auto* button = place(new ui::CircleIconButton(panel, "?", "Help"), {10, 10}, {26, 26});
    int clicks = 0;
    button->setOnClick([&] { ++clicks; });
    clickAt(button, 13, 13);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->isHovered());
    EXPECT_EQ(button->GetToolTipText(), "Help");
    moveTo(panel, 400, 300);
    EXPECT_FALSE(button->isHovered());
}

TEST_F(SidebarWidgetsTest, GlyphInkIsMeasuredInsideTheTextBox) {
    wxFont font = panel->GetFont();
    // The weight changes this copy of the font only. The text box is measured with the panel's own
    // font, and the comparisons below allow one pixel more than that box.
    font.SetNumericWeight(700);
    const auto question = ui::measureGlyphInk("?", font);
    ASSERT_TRUE(question);
    const wxSize box = panel->GetTextExtent("?");
    EXPECT_GT(question->width, 0);
    EXPECT_GT(question->height, 0);
    EXPECT_GE(question->left, 0);
    EXPECT_GE(question->top, 0);
    EXPECT_LE(question->left + question->width, box.x + 1);
    EXPECT_LE(question->top + question->height, box.y + 1);
    // A glyph without ink falls back to its text box.
    EXPECT_FALSE(ui::measureGlyphInk(" ", font));
}

using PulseLogoTest = WidgetFrame;

TEST_F(PulseLogoTest, AnimatesWhileShownAndRestartsItsCycleWhenShownAgain) {
    auto* logo = place(new ui::PulseLogo(panel), {10, 10}, {300, 74});
    EXPECT_TRUE(logo->isAnimating());
    // Waits until the cycle is past 0.2 seconds, so that a value below 0.2 after showing proves a
    // new start and not a resumed one.
    EXPECT_TRUE(pumpUntil([&] { return logo->elapsedSeconds() > 0.2; }));

    logo->Hide();
    EXPECT_FALSE(logo->isAnimating());
    pumpPastTimer(100);
    EXPECT_FALSE(logo->isAnimating());

    logo->Show();
    EXPECT_TRUE(logo->isAnimating());
    EXPECT_LT(logo->elapsedSeconds(), 0.2);
}

TEST_F(PulseLogoTest, StopsWhenItsWindowIsHiddenAndRestartsItsCycleWhenPaintedAgain) {
    auto* logo = place(new ui::PulseLogo(panel), {10, 10}, {300, 74});
    ASSERT_TRUE(pumpUntil([&] { return logo->elapsedSeconds() > 0.6; }));
    // Hides the frame and not the logo, so the logo itself stays marked as shown and has to find
    // out on its own; hence the waiting for both changes.
    frame->Hide();
    EXPECT_TRUE(pumpUntil([&] { return !logo->isAnimating(); }));
    frame->Show();
    ASSERT_TRUE(pumpUntil([&] { return logo->isAnimating(); }));
    EXPECT_LT(logo->elapsedSeconds(), 0.4);  // at full strength again, not mid-cycle
}

using ChoiceTest = WidgetFrame;

TEST_F(ChoiceTest, ReadOnlyChoiceHoldsItsItems) {
    auto* choice = place(new ui::ThemedChoice(panel), {10, 10}, {160, 26});
    EXPECT_EQ(choice->GetName(), "comboBox");
    EXPECT_EQ(choice->GetTextCtrl(), nullptr);
    choice->Append("One");
    choice->Append("Two");
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
    choice->SetSelection(1);
    EXPECT_EQ(choice->GetSelection(), 1);
    EXPECT_EQ(choice->GetValue(), "Two");
}

TEST_F(ChoiceTest, ArrowFillsTheWholeButtonHeight) {
    // A shorter bitmap would leave strips of the parent's colour above and below it.
    auto* choice = place(new ui::ThemedChoice(panel), {10, 10}, {160, 40});
    EXPECT_EQ(choice->GetBitmapNormal().GetHeight(), choice->GetClientSize().y);
    choice->SetSize(160, 48);
    // A new size is answered by a later event, so the bitmap is waited for; restyle() replaces it
    // before returning and is checked directly.
    EXPECT_TRUE(pumpUntil([&] { return choice->GetBitmapNormal().GetHeight() == choice->GetClientSize().y; }));
    choice->restyle();
    EXPECT_EQ(choice->GetBitmapNormal().GetHeight(), choice->GetClientSize().y);
}

TEST_F(ChoiceTest, SeparatorIsOneLineThick) {
    auto* line = new ui::ThemedSeparator(panel, wxHORIZONTAL);
    // A separator fixes only its thickness; -1 leaves the length to the sizer.
    EXPECT_GE(line->GetMinSize().y, 1);
    EXPECT_EQ(line->GetMinSize().x, -1);
    auto* column = new ui::ThemedSeparator(panel, wxVERTICAL);
    EXPECT_EQ(column->GetMinSize().y, -1);
    EXPECT_EQ(column->GetBackgroundColour(), appearance::themeForPainting().Field());
}

}  // namespace

/*
 * Drives self-drawn controls with simulated keystrokes in a real frame and checks the values,
 * events and pixels that result. FocusMarks holds a check box and two radio buttons;
 * ValueControlKeys holds a column of value controls and cards between two plain buttons. A key
 * takes effect only once the event loop has run, so the tests wait with pumpUntil for the expected
 * state before they go on. Marks are judged by drawing a control to a bitmap with and without the
 * focus and counting pixels. The selected theme outlives a test, so both SetUp methods choose
 * theme 0 first.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "appearance/theme_registry.h"
#include "themed_gui_environment.h"
#include "appearance/palette.h"
#include "ui/controls/pager_arrow_button.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_check_box.h"
#include "ui/controls/themed_choice.h"
#include "ui/controls/themed_list_box.h"
#include "ui/controls/themed_radio_button.h"
#include "ui/controls/themed_slider.h"
#include "ui/controls/themed_spin_ctrl.h"
#include "ui/controls/toggle_look.h"
#include "ui/controls/window_picture.h"
#include "ui/metric_card.h"

// Self-drawn controls from the keyboard: Space works check boxes and radio buttons, the
// movement keys work the value controls, and the focused control carries a mark.
namespace {

using themed_gui::pump;
using themed_gui::pumpUntil;

// Sum of the differences of the three channels, from 0 for equal colours to 765 for black against
// white; (10, 20, 30) and (20, 10, 60) give 10 + 10 + 30 = 50. Alpha is not compared.
int distance(const wxColour& a, const wxColour& b) {
    return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue());
}

// Saved for a look when SW_SCREENSHOT_DIR names a folder.
void keep(const wxBitmap& picture, const std::string& name) {
    if (const char* folder = std::getenv("SW_SCREENSHOT_DIR"))
        picture.SaveFile(wxString::FromUTF8(std::string(folder) + "/" + name), wxBITMAP_TYPE_PNG);
}

// A check box and a pair of radio buttons in one panel. The raw pointers own nothing: the frame is
// the parent of the panel and the panel of the controls, so destroying the frame takes them all
// along.
class FocusMarks : public ::testing::Test {
protected:
    void SetUp() override {
        appearance::selectTheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "focus marks", wxPoint(40, 40), wxSize(420, 240));
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(appearance::themeForPainting().Surface());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        box = new ui::ThemedCheckBox(panel, "Hide to the notification area");
        first = new ui::ThemedRadioButton(panel, "Once per outage", 1);
        second = new ui::ThemedRadioButton(panel, "Every time", 1);
        // The first button starts selected, so that Space on the second has a selection to take
        // away.
        first->setValue(true);
        for (wxWindow* control : {static_cast<wxWindow*>(box), static_cast<wxWindow*>(first),
                                  static_cast<wxWindow*>(second)})
            sizer->Add(control, 0, wxALL, 8);
        panel->SetSizer(sizer);
        panel->Layout();
        frame->Show();
        frame->Raise();
        pumpUntil([this] { return frame->IsShownOnScreen(); });
        pump(150);
    }
    void TearDown() override {
        // Destroy only marks a top-level window for deletion; the pump gives the event loop time
        // to carry it out before the next test opens a frame.
        frame->Destroy();
        pump(30);
        // The dark theme test ends on theme 4, and the selection would carry over to the next
        // test.
        appearance::selectTheme(0);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    ui::ThemedCheckBox* box = nullptr;
    ui::ThemedRadioButton* first = nullptr;
    ui::ThemedRadioButton* second = nullptr;
    wxUIActionSimulator input;
};

TEST_F(FocusMarks, SpaceTogglesTheCheckBoxAndSelectsTheRadioButton) {
    int checks = 0;
    panel->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) { ++checks; });
    box->SetFocus();
    pump(50);
    input.Char(WXK_SPACE);
    ASSERT_TRUE(pumpUntil([&] { return box->GetValue(); }));
    EXPECT_EQ(checks, 1) << "the same event as a click";
    input.Char(WXK_SPACE);
    ASSERT_TRUE(pumpUntil([&] { return !box->GetValue(); }));

    second->SetFocus();
    pump(50);
    input.Char(WXK_SPACE);
    ASSERT_TRUE(pumpUntil([&] { return second->GetValue(); }));
    EXPECT_FALSE(first->GetValue());
}

// Pictures the same box twice, with the focus and after it has moved to the second radio button,
// and compares the two pixel by pixel. The box is unchecked in both, so what differs is the focus
// mark.
TEST_F(FocusMarks, TheFocusedToggleIsMarkedAndOnlyWhileFocused) {
    box->SetFocus();
    pump(100);
    const wxBitmap focused = ui::drawWindowPicture(*box);
    ASSERT_TRUE(focused.IsOk());
    keep(ui::drawWindowPicture(*panel), "focus-mark-check-box.png");
    second->SetFocus();
    pump(100);
    const wxBitmap unfocused = ui::drawWindowPicture(*box);
    ASSERT_TRUE(unfocused.IsOk());
    const wxImage a = focused.ConvertToImage();
    const wxImage b = unfocused.ConvertToImage();
    ASSERT_EQ(a.GetSize(), b.GetSize());
    int differing = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            differing += distance(wxColour(a.GetRed(x, y), a.GetGreen(x, y), a.GetBlue(x, y)),
                                  wxColour(b.GetRed(x, y), b.GetGreen(x, y), b.GetBlue(x, y))) > 30;
    EXPECT_GT(differing, 40) << "a mark around the label";
}

TEST_F(FocusMarks, AnUncheckedBoxStandsOutInADarkTheme) {
    for (std::size_t theme = 0; theme < 5; ++theme) {
        // The order matters: the panel colour is read from the theme just selected, and restyle
        // comes after both, before the picture is drawn.
        appearance::selectTheme(static_cast<int>(theme));
        panel->SetBackgroundColour(appearance::themeForPainting().Surface());
        box->restyle();
        pump(80);
        const wxBitmap picture = ui::drawWindowPicture(*box);
        ASSERT_TRUE(picture.IsOk());
        if (theme == 1) keep(picture, "unchecked-check-box-blue.png");
        const wxImage image = picture.ConvertToImage();
        const ui::ToggleGeometry g = ui::toggleGeometry(box->GetClientSize().y, box->GetDPIScaleFactor());
        const int x = static_cast<int>(g.line / 2);
        const int y = static_cast<int>(g.top + g.box / 2);
        const wxColour outline(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
        EXPECT_GE(distance(outline, appearance::themeForPainting().Surface()), 90) << "theme " << theme;
    }
}

// Lists, choices, spin controls, sliders, pager arrows and cards, reached with Tab and
// worked with keys only.
class ValueControlKeys : public ::testing::Test {
protected:
    void SetUp() override {
        appearance::selectTheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "value controls", wxPoint(40, 40), wxSize(460, 700));
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(appearance::themeForPainting().Surface());
        // Tab goes through siblings in the order they were created, so before is made first and
        // after last, and the controls between them follow the order the tests expect.
        before = new ui::ThemedButton(panel, wxID_ANY, "Before");
        list = new ui::ThemedListBox(panel, 4);
        for (int row = 0; row < 8; ++row) list->append(wxString::Format("Row %d", row));
        // Row 1 is neither end, so Down, Home and End each have somewhere to go. It is set before
        // the panel's handlers are bound and so is missing from listEvents.
        list->setSelection(1);
        choice = new ui::ThemedChoice(panel);
        for (const char* item : {"Automatic", "IPv4 only", "IPv6 only", "Fourth", "Fifth"}) choice->Append(item);
        choice->SetSelection(0);
        group = new ui::ThemedChoice(panel, true);
        for (const char* item : {"Production", "Staging"}) group->Append(item);
        spin = new ui::ThemedSpinCtrl(panel, 0, 100, 50);
        slider = new ui::ThemedSlider(panel, 5, 11);
        pager = new ui::PagerArrowButton(panel, wxRIGHT);
        pager->setOnClick([this] { ++pagerClicks; });
        card = new ui::MetricCard(panel, "HTTP", 1);
        card->setValue("12 ms", "average of 3 checks", false);
        // The tests expect a card with a click handler to be a Tab stop and plainCard, which gets
        // none, to be passed over.
        card->setClickHandler([this] { ++cardClicks; });
        plainCard = new ui::MetricCard(panel, "UPTIME", 0);
        for (ui::MetricCard* shown : {card, plainCard}) shown->SetMinSize(wxSize(240, 96));
        after = new ui::ThemedButton(panel, wxID_ANY, "After");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        for (wxWindow* control : {static_cast<wxWindow*>(before), static_cast<wxWindow*>(list),
                                  static_cast<wxWindow*>(choice), static_cast<wxWindow*>(group),
                                  static_cast<wxWindow*>(spin), static_cast<wxWindow*>(slider),
                                  static_cast<wxWindow*>(pager), static_cast<wxWindow*>(card),
                                  static_cast<wxWindow*>(plainCard), static_cast<wxWindow*>(after)})
            sizer->Add(control, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
        panel->SetSizer(sizer);
        // Laid out at the frame's size: squeezed narrower, an editable choice's field
        // would get a negative width.
        panel->SetSize(frame->GetClientSize());
        panel->Layout();
        // Command events climb from a control to its parent, so the panel hears them all. Each
        // handler records the number its event carries, which lets a test compare the whole
        // sequence and notice an event too many or too few. Both choices report to choiceEvents.
        panel->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { listEvents.push_back(event.GetInt()); });
        panel->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) { choiceEvents.push_back(event.GetInt()); });
        panel->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& event) { spinEvents.push_back(event.GetPosition()); });
        panel->Bind(wxEVT_SLIDER, [this](wxCommandEvent& event) { sliderEvents.push_back(event.GetInt()); });
        frame->Show();
        frame->Raise();
        pumpUntil([this] { return frame->IsShownOnScreen() && frame->IsActive(); });
        before->SetFocus();
        pumpUntil([this] { return before->HasFocus(); });
    }
    void TearDown() override {
        frame->Destroy();
        pump(30);
    }

    // The window that holds the keyboard once `control` is focused: the spin control
    // hands it to its text field. (The editable choice's field counts as the choice.)
    wxWindow* focusHolder(wxWindow* control) const { return control == spin ? spin->textField() : control; }

    // Presses Tab (or Shift+Tab) until the control holds the focus; false when it never does.
    bool tabTo(wxWindow* control, bool backwards = false) {
        // The focus is checked before each press and once more after the last. From before to
        // after there are eight stops (list, choice, group, spin, slider, pager, card, after), so
        // eight presses reach all of them.
        for (int presses = 0; presses < 8; ++presses) {
            wxWindow* focused = wxWindow::FindFocus();
            if (focused == focusHolder(control)) return true;
            input.Char(WXK_TAB, backwards ? wxMOD_SHIFT : wxMOD_NONE);
            // Waiting for the focus to leave the old window keeps a slow change from being taken
            // for none and causing a press too many. A focus that does not move ends the search.
            if (!pumpUntil([&] { return wxWindow::FindFocus() != focused; })) return false;
        }
        return wxWindow::FindFocus() == focusHolder(control);
    }

    void press(int key) { input.Char(key); }

    // Pixels of the accent colour in the picture, outside `ignored` (a text field whose
    // caret and selection come and go).
    static int accentPixels(wxWindow& window, const wxRect& ignored = wxRect()) {
        // A failed picture gives -1, which no count can be; that tells it apart from 0, a picture
        // without accent pixels.
        const wxBitmap picture = ui::drawWindowPicture(window);
        if (!picture.IsOk()) return -1;
        const wxImage image = picture.ConvertToImage();
        const wxColour accent = appearance::EffectiveAccent();
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (!ignored.Contains(x, y) &&
                    distance(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), accent) < 30)
                    ++count;
        return count;
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    ui::ThemedButton* before = nullptr;
    ui::ThemedListBox* list = nullptr;
    ui::ThemedChoice* choice = nullptr;
    ui::ThemedChoice* group = nullptr;  // editable
    ui::ThemedSpinCtrl* spin = nullptr;
    ui::ThemedSlider* slider = nullptr;
    ui::PagerArrowButton* pager = nullptr;
    ui::MetricCard* card = nullptr;       // opens something on a click
    ui::MetricCard* plainCard = nullptr;  // does not
    ui::ThemedButton* after = nullptr;
    int pagerClicks = 0;
    int cardClicks = 0;
    std::vector<int> listEvents, choiceEvents, spinEvents, sliderEvents;
    wxUIActionSimulator input;
};

TEST_F(ValueControlKeys, TabVisitsEachControlInTurnAndShiftTabGoesBack) {
    for (wxWindow* control : {static_cast<wxWindow*>(list), static_cast<wxWindow*>(choice),
                              static_cast<wxWindow*>(group), static_cast<wxWindow*>(spin),
                              static_cast<wxWindow*>(slider), static_cast<wxWindow*>(pager),
                              static_cast<wxWindow*>(card), static_cast<wxWindow*>(after)}) {
        wxWindow* from = wxWindow::FindFocus();
        input.Char(WXK_TAB);
        ASSERT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() != from; })) << control->GetName();
        EXPECT_EQ(wxWindow::FindFocus(), focusHolder(control)) << "one Tab on to " << control->GetName();
    }
    wxWindow* from = wxWindow::FindFocus();
    input.Char(WXK_TAB, wxMOD_SHIFT);
    ASSERT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() != from; }));
    EXPECT_EQ(wxWindow::FindFocus(), card) << "back over the card that opens nothing";
}

// Counts the accent pixels of each control three times: before it has the focus, while it has it
// and after it has lost it. With 12 at rest, the focused count must be at least 53 and the last
// one 12 again.
TEST_F(ValueControlKeys, EachControlIsMarkedOnlyWhileItHasTheFocus) {
    struct Case {
        const char* name;
        wxWindow* control;
        wxRect ignored;
    };
    const wxRect field = spin->textField()->GetRect();
    // Only the two controls with a text field name an area to ignore. An empty wxRect contains no
    // point, so the others are counted in full.
    const Case cases[] = {{"list", list, {}},
                          {"choice", choice, {}},
                          {"editable choice", group, group->GetTextCtrl()->GetRect()},
                          {"spin control", spin, field},
                          {"slider", slider, {}},
                          {"pager arrow", pager, {}},
                          {"card", card, {}}};
    for (const Case& c : cases) {
        before->SetFocus();
        ASSERT_TRUE(pumpUntil([&] { return before->HasFocus(); }));
        const int idle = accentPixels(*c.control, c.ignored);
        ASSERT_GE(idle, 0) << c.name;
        ASSERT_TRUE(tabTo(c.control)) << c.name;
        const int focused = accentPixels(*c.control, c.ignored);
        keep(ui::drawWindowPicture(*c.control), std::string("focus-mark-") + c.name + ".png");
        EXPECT_GT(focused - idle, 40) << c.name << ": an accent outline while focused";
        ASSERT_TRUE(tabTo(after));
        EXPECT_EQ(accentPixels(*c.control, c.ignored), idle) << c.name << ": gone with the focus";
    }
    keep(ui::drawWindowPicture(*panel), "focus-mark-value-controls.png");
}

// Eight rows, 0 to 7, starting at 1: Down gives 2, End 7, Page Up 7 - 4 = 3, Home 0, Page Down 0 +
// 4 = 4 and Up 3. Each step waits for its row, so the next key starts from a known selection.
TEST_F(ValueControlKeys, ListKeysSelectRowsAsClicksDo) {
    ASSERT_TRUE(tabTo(list));
    press(WXK_DOWN);
    ASSERT_TRUE(pumpUntil([&] { return list->selection() == 2; }));
    press(WXK_END);
    ASSERT_TRUE(pumpUntil([&] { return list->selection() == 7; }));
    EXPECT_EQ(list->scrollOffset(), list->geometry().maximumOffset()) << "the last row brought into view";
    press(WXK_PAGEUP);
    ASSERT_TRUE(pumpUntil([&] { return list->selection() == 3; }));
    press(WXK_HOME);
    ASSERT_TRUE(pumpUntil([&] { return list->selection() == 0; }));
    EXPECT_EQ(list->scrollOffset(), 0);
    press(WXK_PAGEDOWN);
    ASSERT_TRUE(pumpUntil([&] { return list->selection() == 4; }));
    press(WXK_UP);
    ASSERT_TRUE(pumpUntil([&] { return list->selection() == 3; }));
    EXPECT_EQ(listEvents, (std::vector<int>{2, 7, 3, 0, 4, 3})) << "one selection event a move, as a click sends";
}

// Keys on the closed control change the selection at once and send one event each, going from item
// 0 to 1, 4, 3 and back to 0.
TEST_F(ValueControlKeys, ChoiceKeysChooseItemsAsThePopupDoes) {
    ASSERT_TRUE(tabTo(choice));
    press(WXK_DOWN);
    ASSERT_TRUE(pumpUntil([&] { return choice->GetSelection() == 1; }));
    EXPECT_EQ(choice->GetValue(), "IPv4 only");
    press(WXK_END);
    ASSERT_TRUE(pumpUntil([&] { return choice->GetSelection() == 4; }));
    press(WXK_UP);
    ASSERT_TRUE(pumpUntil([&] { return choice->GetSelection() == 3; }));
    press(WXK_HOME);
    ASSERT_TRUE(pumpUntil([&] { return choice->GetSelection() == 0; }));
    EXPECT_EQ(choiceEvents, (std::vector<int>{1, 4, 3, 0}));

    // Alt+Down opens the list; there the arrows move and Enter chooses.
    input.Char(WXK_DOWN, wxMOD_ALT);
    // The popup must be open before the next arrow: on the closed control Down would choose at
    // once. Two steps from item 0 lead to item 2.
    ASSERT_TRUE(pumpUntil([&] { return choice->IsPopupShown(); }));
    press(WXK_DOWN);
    press(WXK_DOWN);
    press(WXK_RETURN);
    ASSERT_TRUE(pumpUntil([&] { return !choice->IsPopupShown(); }));
    ASSERT_TRUE(pumpUntil([&] { return choice->GetSelection() == 2; }));
    EXPECT_EQ(choiceEvents.back(), 2);

    // An editable choice takes typing in its field, and the arrows choose there too.
    ASSERT_TRUE(tabTo(group));
    // Lab is neither of the two items, so the text must have come from typing; Down then goes to
    // the first item of the list, index 0.
    input.Text("Lab");
    ASSERT_TRUE(pumpUntil([&] { return group->GetValue() == "Lab"; }));
    press(WXK_DOWN);
    ASSERT_TRUE(pumpUntil([&] { return group->GetValue() == "Production"; }));
    EXPECT_EQ(choiceEvents.back(), 0);
}

// From 50 the arrows step by 1 and the page keys by 10: 51, 61, 51, 41, 40. The two Page Down
// presses are not waited for one by one; spinEvents shows that 51 was passed on the way.
TEST_F(ValueControlKeys, SpinKeysStepTheValueAsItsArrowsDo) {
    ASSERT_TRUE(tabTo(spin));
    press(WXK_UP);
    ASSERT_TRUE(pumpUntil([&] { return spin->value() == 51; }));
    press(WXK_PAGEUP);
    ASSERT_TRUE(pumpUntil([&] { return spin->value() == 61; }));
    press(WXK_PAGEDOWN);
    press(WXK_PAGEDOWN);
    ASSERT_TRUE(pumpUntil([&] { return spin->value() == 41; }));
    press(WXK_DOWN);
    ASSERT_TRUE(pumpUntil([&] { return spin->value() == 40; }));
    EXPECT_EQ(spin->textField()->GetValue(), "40");
    EXPECT_EQ(spinEvents, (std::vector<int>{51, 61, 51, 41, 40}));
}

// The thumb starts at 5 on a scale of 0 to 11: Right gives 6, End 11, Left 10, Home 0 and Up 1, so
// Up raises the value as Right does.
TEST_F(ValueControlKeys, SliderKeysMoveTheThumbAsDraggingDoes) {
    ASSERT_TRUE(tabTo(slider));
    press(WXK_RIGHT);
    ASSERT_TRUE(pumpUntil([&] { return slider->value() == 6; }));
    press(WXK_END);
    ASSERT_TRUE(pumpUntil([&] { return slider->value() == 11; }));
    press(WXK_LEFT);
    ASSERT_TRUE(pumpUntil([&] { return slider->value() == 10; }));
    press(WXK_HOME);
    ASSERT_TRUE(pumpUntil([&] { return slider->value() == 0; }));
    press(WXK_UP);
    ASSERT_TRUE(pumpUntil([&] { return slider->value() == 1; }));
    EXPECT_EQ(sliderEvents, (std::vector<int>{6, 11, 10, 0, 1}));
}

// The handler set in SetUp counts the clicks. The count must reach 1 before the second key is
// sent, so each key is seen to work by itself.
TEST_F(ValueControlKeys, ACardThatOpensSomethingPressesOnSpaceAndEnter) {
    ASSERT_TRUE(tabTo(card));
    press(WXK_RETURN);
    ASSERT_TRUE(pumpUntil([&] { return cardClicks == 1; }));
    press(WXK_SPACE);
    ASSERT_TRUE(pumpUntil([&] { return cardClicks == 2; }));
}

TEST_F(ValueControlKeys, PagerArrowsPressOnSpaceAndEnter) {
    ASSERT_TRUE(tabTo(pager));
    press(WXK_SPACE);
    ASSERT_TRUE(pumpUntil([&] { return pagerClicks == 1; }));
    press(WXK_RETURN);
    ASSERT_TRUE(pumpUntil([&] { return pagerClicks == 2; }));
}

}  // namespace

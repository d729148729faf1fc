#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "themed_gui_environment.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_check_box.h"
#include "ui/controls/themed_radio_button.h"

using themed_gui::moveTo;
using themed_gui::moveToCentre;
using themed_gui::pump;
using themed_gui::pumpUntil;

namespace {

// A shown frame with a panel for the controls under test.
class ControlsFrame : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "themed controls", wxPoint(40, 40), wxSize(520, 360));
        panel = new wxPanel(frame);
        sizer = new wxBoxSizer(wxVERTICAL);
        panel->SetSizer(sizer);
    }
    void TearDown() override { themed_gui::destroyAndWait(frame); }
    void show() {
        panel->Layout();
        ASSERT_TRUE(themed_gui::showAndWait(*frame)) << "the frame was never shown with the focus";
        for (const wxSizerItem* item : sizer->GetChildren()) {
            if (item->GetWindow()) {
                EXPECT_TRUE(themed_gui::waitUntilLaidOut(*item->GetWindow()));
            }
        }
    }
    // Sends input and pumps until `count` more events of the type have been handled,
    // and what their handlers queued.
    void sendAndWait(wxEventType type, const std::function<void()>& send, int count = 1) {
        const int wanted = counter.seen[type] + count;
        send();
        EXPECT_TRUE(pumpUntil([&] { return counter.seen[type] >= wanted; })) << "input did not arrive";
        themed_gui::waitForQueuedCalls(*panel);
    }
    // A disabled control gets no input: the pointer then moves onto a free spot of the
    // panel, and once the panel has seen that, the click before it has been dealt with.
    void clickDisabledAt(wxWindow& window) {
        moveToCentre(input, window);
        input.MouseClick();
        const wxPoint aside(panel->GetClientSize().x - 3, panel->GetClientSize().y - 3);
        sendAndWait(wxEVT_MOTION, [&] { input.MouseMove(panel->ClientToScreen(aside)); });
    }
    template <typename Control>
    Control* add(Control* control) {
        sizer->Add(control, 0, wxALL, 8);
        return control;
    }
    // Counts the events of a type reaching the panel, as a dialog's handler would see them.
    void record(const wxEventTypeTag<wxCommandEvent>& type) {
        panel->Bind(type, [this](wxCommandEvent& event) { recorded.push_back(event); });
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxBoxSizer* sizer = nullptr;
    wxUIActionSimulator input;
    std::vector<wxCommandEvent> recorded;
    themed_gui::EventCounter counter;
};

}  // namespace

TEST_F(ControlsFrame, ButtonClicksWhenPressedAndReleasedInside) {
    auto* button = add(new ui::ThemedButton(panel, wxID_APPLY, "Apply"));
    record(wxEVT_BUTTON);
    show();
    moveToCentre(input, *button);
    sendAndWait(wxEVT_LEFT_UP, [this] { input.MouseClick(); });
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].GetId(), wxID_APPLY);
    EXPECT_EQ(recorded[0].GetEventObject(), button);
    EXPECT_TRUE(button->HasFocus());
}

TEST_F(ControlsFrame, ButtonReleasedOutsideDoesNotClick) {
    auto* button = add(new ui::ThemedButton(panel, wxID_ANY, "Apply"));
    record(wxEVT_BUTTON);
    show();
    moveToCentre(input, *button);
    sendAndWait(wxEVT_LEFT_DOWN, [this] { input.MouseDown(); });
    moveTo(input, *button, wxPoint(button->GetSize().x + 60, button->GetSize().y + 60));
    sendAndWait(wxEVT_LEFT_UP, [this] { input.MouseUp(); });
    EXPECT_TRUE(recorded.empty());

    // The button is not left pressed: the next full click counts once.
    moveToCentre(input, *button);
    input.MouseClick();
    EXPECT_TRUE(pumpUntil([this] { return recorded.size() == 1; }));
}

TEST_F(ControlsFrame, DisabledButtonIgnoresPresses) {
    auto* other = add(new ui::ThemedButton(panel, wxID_ANY, "Other"));
    auto* button = add(new ui::ThemedButton(panel, wxID_ANY, "Disabled"));
    button->Disable();
    record(wxEVT_BUTTON);
    show();
    other->SetFocus();
    ASSERT_TRUE(pumpUntil([other] { return other->HasFocus(); }));
    clickDisabledAt(*button);
    EXPECT_TRUE(recorded.empty());
    EXPECT_FALSE(button->HasFocus());
    button->click();
    EXPECT_TRUE(recorded.empty());
}

TEST_F(ControlsFrame, SpacePressAndReleaseClicksOnce) {
    auto* button = add(new ui::ThemedButton(panel, wxID_ANY, "Space"));
    record(wxEVT_BUTTON);
    show();
    button->SetFocus();
    ASSERT_TRUE(pumpUntil([button] { return button->HasFocus(); }));
    // Without a window manager the keyboard follows the pointer.
    moveTo(input, *panel, wxPoint(300, 200));

    // A release without a press first does nothing. The display drops the release of
    // a key that is not down, so it is delivered as the event itself.
    wxKeyEvent release(wxEVT_KEY_UP);
    release.m_keyCode = WXK_SPACE;
    release.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(release);
    themed_gui::waitForQueuedCalls(*button);
    EXPECT_TRUE(recorded.empty());

    sendAndWait(wxEVT_KEY_DOWN, [this] { input.KeyDown(WXK_SPACE); });
    EXPECT_TRUE(recorded.empty()) << "the click waits for the release";
    sendAndWait(wxEVT_KEY_UP, [this] { input.KeyUp(WXK_SPACE); });
    EXPECT_EQ(recorded.size(), 1u);
}

TEST_F(ControlsFrame, ButtonBestSizeHasItsMinimum) {
    auto* shortLabel = add(new ui::ThemedButton(panel, wxID_ANY, "OK"));
    auto* longLabel = add(new ui::ThemedButton(panel, wxID_ANY, "A rather long button label for testing"));
    EXPECT_GE(shortLabel->GetBestSize().x, 84);
    EXPECT_GE(shortLabel->GetBestSize().y, 30);
    int width = 0, height = 0;
    longLabel->GetTextExtent(longLabel->GetLabel(), &width, &height);
    EXPECT_GE(longLabel->GetBestSize().x, width + 32);
}

TEST_F(ControlsFrame, CheckBoxTogglesOnEachClickAndReportsTheNewState) {
    auto* box = add(new ui::ThemedCheckBox(panel, "Bloom"));
    record(wxEVT_CHECKBOX);
    show();
    moveToCentre(input, *box);
    input.MouseClick();
    ASSERT_TRUE(pumpUntil([this] { return recorded.size() == 1; }));
    EXPECT_TRUE(box->GetValue());
    EXPECT_EQ(recorded[0].GetInt(), 1);
    EXPECT_EQ(recorded[0].GetEventObject(), box);
    pump(400);  // keep the second click from counting as a double click
    input.MouseClick();
    ASSERT_TRUE(pumpUntil([this] { return recorded.size() == 2; }));
    EXPECT_FALSE(box->GetValue());
    EXPECT_EQ(recorded[1].GetInt(), 0);
}

TEST_F(ControlsFrame, SetValueSendsNoEvent) {
    auto* box = add(new ui::ThemedCheckBox(panel, "Bold borders"));
    auto* first = add(new ui::ThemedRadioButton(panel, "First", 1));
    auto* second = add(new ui::ThemedRadioButton(panel, "Second", 1));
    int events = 0;
    panel->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) { ++events; });
    panel->Bind(wxEVT_RADIOBUTTON, [&](wxCommandEvent&) { ++events; });
    show();
    box->setValue(true);
    box->setValue(false);
    first->setValue(true);
    second->setValue(true);
    for (wxWindow* window : std::initializer_list<wxWindow*>{box, first, second, panel})
        themed_gui::waitForQueuedCalls(*window);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(box->GetValue());
    EXPECT_FALSE(first->GetValue()) << "selecting a sibling deselects";
    EXPECT_TRUE(second->GetValue());
}

TEST_F(ControlsFrame, RadioGroupsAreKeptApartByNumberAndParent) {
    auto* a1 = add(new ui::ThemedRadioButton(panel, "A1", 1));
    auto* a2 = add(new ui::ThemedRadioButton(panel, "A2", 1));
    auto* b1 = add(new ui::ThemedRadioButton(panel, "B1", 2));
    auto* inner = add(new wxPanel(panel));
    auto* innerSizer = new wxBoxSizer(wxVERTICAL);
    auto* c1 = new ui::ThemedRadioButton(inner, "C1", 1);
    innerSizer->Add(c1);
    inner->SetSizer(innerSizer);
    a1->setValue(true);
    b1->setValue(true);
    c1->setValue(true);
    record(wxEVT_RADIOBUTTON);
    show();

    moveToCentre(input, *a2);
    input.MouseClick();
    ASSERT_TRUE(pumpUntil([this] { return recorded.size() == 1; }));
    EXPECT_EQ(recorded[0].GetInt(), 1);
    EXPECT_EQ(recorded[0].GetEventObject(), a2);
    EXPECT_TRUE(a2->GetValue());
    EXPECT_FALSE(a1->GetValue());
    EXPECT_TRUE(b1->GetValue()) << "another group number";
    EXPECT_TRUE(c1->GetValue()) << "same number under another parent";

    // Clicking the selected one again sends nothing and changes nothing.
    pump(400);  // keep the second click from counting as a double click
    sendAndWait(wxEVT_LEFT_UP, [this] { input.MouseClick(); });
    EXPECT_EQ(recorded.size(), 1u);
    EXPECT_TRUE(a2->GetValue());
}

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "themed_gui_environment.h"
#include "ui/controls/zoom_transition.h"

namespace {

using themed_gui::pump;
using themed_gui::pumpUntil;

// A window below and one above it that zooms into a small rectangle.
class ZoomTransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        below = new wxFrame(nullptr, wxID_ANY, "below", wxPoint(50, 50), wxSize(700, 500));
        belowPanel = new wxWindow(below, wxID_ANY);
        belowPanel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { ++clicksBelow; });
        below->Show();
        above = new wxFrame(below, wxID_ANY, "above", wxPoint(150, 150), wxSize(400, 300),
                            wxBORDER_NONE | wxFRAME_FLOAT_ON_PARENT);
        above->Show();
        pump(300);
    }
    void TearDown() override {
        transition.reset();
        below->Destroy();
        pump(50);
    }

    wxFrame* below = nullptr;
    wxWindow* belowPanel = nullptr;
    wxFrame* above = nullptr;
    int clicksBelow = 0;
    std::unique_ptr<ui::WinZoomTransition> transition = std::make_unique<ui::WinZoomTransition>();
};

TEST_F(ZoomTransitionTest, AClosingRunEndsHiddenInTheRectangleAndGivesTheWindowItsPlaceBack) {
    const wxPoint place = above->GetPosition();
    int completions = 0;
    transition->start(above, ui::PixelRect{300, 250, 40, 30}, true, [&] {
        ++completions;
        above->Hide();
    });
    ASSERT_TRUE(transition->isRunning());
    EXPECT_TRUE(transition->standIn()->IsShown());
    ASSERT_TRUE(pumpUntil([&] { return !transition->isRunning(); }));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(transition->timerRunning());
    EXPECT_FALSE(transition->standIn()->IsShown());
    EXPECT_EQ(transition->progress(), 0);
    EXPECT_EQ(above->GetPosition(), place);
}

TEST_F(ZoomTransitionTest, AnEmptyRectangleCompletesAtOnce) {
    int completions = 0;
    transition->start(above, ui::PixelRect{300, 250, 0, 30}, false, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(transition->isRunning());
    EXPECT_FALSE(transition->timerRunning());
}

TEST_F(ZoomTransitionTest, ClicksDuringARunGoToTheWindowsBelowTheStandIn) {
    wxUIActionSimulator input;
    const wxPoint target = above->GetScreenRect().GetPosition() + wxPoint(200, 150);
    input.MouseMove(target);
    ASSERT_TRUE(pumpUntil([&] { return wxGetMousePosition() == target; }, 1000));
    pump(50);

    transition->start(above, ui::PixelRect{330, 280, 40, 30}, true, [&] { above->Hide(); });
    ASSERT_TRUE(transition->standIn()->GetScreenRect().Contains(target)) << "the stand-in covers the pointer";
    input.MouseClick();
    ASSERT_TRUE(pumpUntil([&] { return !transition->isRunning(); }));
    pump(100);
    EXPECT_EQ(clicksBelow, 1);
}

}  // namespace

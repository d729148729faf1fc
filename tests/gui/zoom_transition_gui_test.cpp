#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "themed_gui_environment.h"
#include "ui/controls/zoom_transition.h"

namespace {

using themed_gui::pumpUntil;

// A window below and one above it that zooms into a small rectangle.
class ZoomTransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        below = new wxFrame(nullptr, wxID_ANY, "below", wxPoint(50, 50), wxSize(700, 500));
        belowPanel = new wxWindow(below, wxID_ANY);
        belowPanel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { ++clicksBelow; });
        ASSERT_TRUE(themed_gui::showAndWait(*below)) << "the window below was never shown with the focus";
        above = new wxFrame(below, wxID_ANY, "above", wxPoint(150, 150), wxSize(400, 300),
                            wxBORDER_NONE | wxFRAME_FLOAT_ON_PARENT);
        ASSERT_TRUE(themed_gui::showAndWait(*above)) << "the window above was never shown with the focus";
    }
    void TearDown() override {
        // The transition goes first, so that it never outlives the frame it was started on; this
        // is why it is held by a pointer. Destroying the window below then takes its child frame
        // with it.
        transition.reset();
        themed_gui::destroyAndWait(below);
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
    // With one side 0 there is nothing to zoom into. The callback must run inside start() itself,
    // since no events are pumped before the checks.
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
    bool runningAtTheClick = false;
    belowPanel->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& event) {
        runningAtTheClick = transition->isRunning();
        // Handlers bound later run first. Without Skip() the fixture's own handler would not see
        // the press and clicksBelow would not rise.
        event.Skip();
    });

    // A run lasts a fifth of a second: on a busy machine the press may come after it,
    // when it shows nothing, and the run is tried again.
    for (int attempt = 0; attempt < 5 && !runningAtTheClick; ++attempt) {
        if (attempt > 0) {
            // The previous run's callback hid the frame, so it has to be shown again before
            // another run can start from it.
            ASSERT_TRUE(themed_gui::showAndWait(*above));
        }
        transition->start(above, ui::PixelRect{330, 280, 40, 30}, true, [&] { above->Hide(); });
        ASSERT_TRUE(transition->standIn()->GetScreenRect().Contains(target)) << "the stand-in covers the pointer";
        // Whichever window the press reaches, it is counted there.
        themed_gui::EventCounter counter;
        const int before = clicksBelow;
        input.MouseClick();
        ASSERT_TRUE(pumpUntil([&] { return counter.seen[wxEVT_LEFT_DOWN] > 0; })) << "the press did not arrive";
        // This holds for a late press as well: the run has then hidden the frame, and the panel is
        // what lies under the pointer.
        EXPECT_EQ(clicksBelow, before + 1) << "the stand-in took the press";
        ASSERT_TRUE(pumpUntil([&] { return !transition->isRunning(); }));
    }
    EXPECT_TRUE(runningAtTheClick) << "every run had ended before its press arrived";
}

}  // namespace

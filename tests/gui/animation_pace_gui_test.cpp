/*
 * Drives the animated logo in a real window and checks that its frame interval follows what the
 * window manager does to that window: the active interval while it has the focus, a longer-lived
 * slow one while another window has it, and no animation while minimised or covered. The fixture
 * hands over once the logo runs at the active interval, so the window tests start from the same
 * state. The last test opens no window and passes window states straight to animationFrameMs().
 */
#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <wx/frame.h>

#include <string>

#include "themed_gui_environment.h"
#include "ui/controls/animation_pace.h"
#include "ui/controls/pulse_logo.h"

namespace {

using themed_gui::pump;
using themed_gui::pumpUntil;

// GDK gives the name "unknown" when no window manager answers. The checks run in this order
// because the X11 call needs a screen that exists and belongs to X11.
bool hasWindowManager() {
    GdkScreen* screen = gdk_screen_get_default();
    return screen && GDK_IS_X11_SCREEN(screen) &&
           std::string(gdk_x11_screen_get_window_manager_name(screen)) != "unknown";
}

// A frame with the animated logo under the window manager that scripts/with-xvfb started.
class LogoWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves all three pointers null and TearDown() still runs, which is why it
        // tests them before use.
        if (!hasWindowManager()) GTEST_SKIP() << "no window manager on this display (openbox missing?)";
        frame = new wxFrame(nullptr, wxID_ANY, "logo", wxPoint(40, 40), wxSize(400, 200));
        logo = new ui::PulseLogo(frame);
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(pumpUntil([&] { return frame->IsActive(); })) << "the frame never got the focus";
        ASSERT_TRUE(pumpUntil([&] { return logo->frameMs() == ui::kActiveFrameMs; }));
    }
    void TearDown() override {
        if (other) other->Destroy();
        if (frame) frame->Destroy();
        pump(50);
    }
    // Another window, activated; `covering` puts it over the whole frame.
    void openOther(bool covering) {
        // Inflate() grows the rectangle on all four sides, so a 400 by 200 frame gets a cover of
        // 520 by 320. The small window at 700, 500 lies clear of the frame, which ends near 440,
        // 240.
        const wxRect place = covering ? frame->GetScreenRect().Inflate(60) : wxRect(700, 500, 120, 80);
        other = new wxFrame(nullptr, wxID_ANY, "other", place.GetPosition(), place.GetSize());
        other->Show();
        other->Raise();
    }

    wxFrame* frame = nullptr;
    wxFrame* other = nullptr;
    ui::PulseLogo* logo = nullptr;
};

TEST_F(LogoWindow, StopsWhileMinimisedAndStartsAgainWhenRestored) {
    // The second round shows that a restored logo can be stopped and started again.
    for (int round = 0; round < 2; ++round) {
        frame->Iconize(true);
        ASSERT_TRUE(pumpUntil([&] { return frame->IsIconized(); })) << "the window manager did not minimise it";
        EXPECT_TRUE(pumpUntil([&] { return !logo->isAnimating(); })) << round;
        // Goes on handling events after the stop, so that a late timer or paint event that
        // restarts the logo would be caught.
        pump(200);
        EXPECT_FALSE(logo->isAnimating()) << "nothing starts it while minimised";

        frame->Iconize(false);
        frame->Raise();
        EXPECT_TRUE(pumpUntil([&] { return logo->isAnimating(); })) << round;
        EXPECT_LT(logo->elapsedSeconds(), 1.0) << "a new cycle, at full strength";
    }
}

TEST_F(LogoWindow, SlowsDownWhileAnotherWindowIsActive) {
    openOther(false);
    ASSERT_TRUE(pumpUntil([&] { return other->IsActive(); }));
    EXPECT_TRUE(pumpUntil([&] { return logo->frameMs() == ui::kInactiveFrameMs; }));

    other->Destroy();
    // TearDown() destroys whatever this points to, so it must be null once the window is gone.
    other = nullptr;
    frame->Raise();
    EXPECT_TRUE(pumpUntil([&] { return logo->frameMs() == ui::kActiveFrameMs; }));
}

TEST_F(LogoWindow, StopsWhileCoveredAndStartsAgainWhenUncovered) {
    openOther(true);
    EXPECT_TRUE(pumpUntil([&] { return !logo->isAnimating(); })) << "covered by a window over all of it";

    other->Move(700, 500);
    EXPECT_TRUE(pumpUntil([&] { return logo->isAnimating(); }));
}

TEST(AnimationPace, FullSpeedOnlyWhileActiveAndNoneOutOfSight) {
    struct Case {
        ui::AnimationView view;
        int frameMs;
    };
    // The first flag is shown on screen and the last is active. Either of the two between them is
    // enough for an interval of 0, even in an active window.
    const Case cases[] = {
        {{true, false, false, true}, ui::kActiveFrameMs},
        {{true, false, false, false}, ui::kInactiveFrameMs},
        {{false, false, false, true}, 0},
        {{true, true, false, true}, 0},
        {{true, false, true, true}, 0},
        {{true, true, true, false}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::animationFrameMs(c.view), c.frameMs)
            << c.view.shownOnScreen << c.view.minimised << c.view.covered << c.view.active;
}

}  // namespace

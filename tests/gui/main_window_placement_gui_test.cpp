/*
 * Opens the real main frame from a stored rectangle and maximised flag and compares what the
 * window manager makes of it, then what closing writes back. A test sets the geometry in the
 * config first, because the frame gets it when openFrame builds it, and reads the config only
 * after closeFrame. Window managers act asynchronously, so the tests poll with pumpUntil before
 * they compare positions and sizes.
 */
#include <gtest/gtest.h>
#include <wx/display.h>

#include <gdk/gdkx.h>
#include <wx/sizer.h>

#include <memory>
#include <string>

#include "base/clock.h"
#include "config/app_config.h"
#include "storage/target_registry.h"
#include "support/program_runner.h"
#include "themed_gui_environment.h"
#include "ui/main_frame.h"

namespace {

using themed_gui::pump;
using themed_gui::pumpUntil;

// An empty result covers a display that is not X11 as well as GDK's own "unknown" answer, so the
// caller has one case to test.
std::string windowManagerName() {
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen || !GDK_IS_X11_SCREEN(screen)) return {};
    const std::string name = gdk_x11_screen_get_window_manager_name(screen);
    return name == "unknown" ? std::string() : name;
}

// The main window under the window manager that scripts/with-xvfb started, on a
// settings file in a temporary folder.
class MainWindowPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body but still runs TearDown, with frame null.
        if (windowManagerName().empty()) GTEST_SKIP() << "no window manager on this display (openbox missing?)";
        config = std::make_shared<AppConfig>((home.path() / "skerrywatch.conf").string());
    }
    void TearDown() override {
        // Destroying a top-level window is deferred to the event loop, so the pump lets it go
        // while config and registry still exist.
        if (frame) frame->Destroy();
        pump(50);
    }
    void openFrame() {
        frame = new ui::MainFrame(config, nullptr, registry, systemClock());
        frame->Show();
        // Managed once the window manager has put its decorations around it.
        ASSERT_TRUE(pumpUntil([&] { return frame->GetSize() != frame->GetClientSize(); }))
            << "the window manager did not frame the window";
        pump(200);
    }
    void closeFrame() {
        // A forced close cannot be vetoed. The pointer is cleared afterwards so that TearDown does
        // not destroy the frame a second time.
        EXPECT_TRUE(frame->Close(true));
        frame = nullptr;  // destroyed by the toolkit
        pump(100);
    }
    wxRect savedRect() const {
        return {config->windowX(), config->windowY(), config->windowWidth(), config->windowHeight()};
    }

    testsupport::TempDir home;
    std::shared_ptr<AppConfig> config;
    TargetRegistry registry;
    ui::MainFrame* frame = nullptr;
};

// First in this file: GTK learns the size of the decorations with the first window
// of a process, as with the program's only frame, and places that one differently.
TEST_F(MainWindowPlacement, TheFirstWindowGetsItsSavedPlaceAndRoomForItsLayout) {
    config->setWindowGeometry(40, 30, 1320, 840, false);
    openFrame();
    EXPECT_TRUE(pumpUntil([&] { return frame->GetPosition() == wxPoint(40, 30); }))
        << "placed at " << frame->GetPosition().x << ", " << frame->GetPosition().y;
    EXPECT_EQ(frame->GetSize(), wxSize(1320, 840));

    const wxSize needed = frame->GetSizer()->GetMinSize();
    // Asks for less than the layout needs, so the frame's minimum has to hold. The sizer's minimum
    // excludes decorations, hence the comparison with the client size.
    frame->SetSize(300, 300);
    pump(300);
    const wxSize client = frame->GetClientSize();
    EXPECT_GE(client.x, needed.x);
    EXPECT_GE(client.y, needed.y) << "the cards would lose their last row";
}

// A size from the settings file far beyond the display opens within its work area.
TEST_F(MainWindowPlacement, ASavedSizeBeyondTheDisplayIsFittedIntoTheWorkArea) {
    // The largest 32-bit int: adding even one pixel to it would overflow.
    config->setWindowGeometry(0, 0, 2147483647, 2147483647, false);
    openFrame();
    const wxRect area = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(pumpUntil([&] { return area.Contains(frame->GetRect()); }))
        << frame->GetSize().x << " x " << frame->GetSize().y << " in " << area.width << " x " << area.height;
    closeFrame();
    EXPECT_LE(config->windowWidth(), area.width) << "the size saved back is the fitted one";
    EXPECT_LE(config->windowHeight(), area.height);
}

TEST_F(MainWindowPlacement, ClosingMaximisedSavesTheNormalRectangleWithTheFlag) {
    config->setWindowGeometry(40, 30, 1320, 840, false);
    openFrame();
    ASSERT_TRUE(pumpUntil([&] { return frame->GetPosition() == wxPoint(40, 30); }));
    frame->Maximize(true);
    // The state and the new size can arrive separately, so both are awaited before closing.
    ASSERT_TRUE(pumpUntil([&] { return frame->IsMaximized() && frame->GetSize().x > 1320; }));
    pump(100);
    closeFrame();
    EXPECT_EQ(savedRect(), wxRect(40, 30, 1320, 840));
    EXPECT_TRUE(config->windowMaximized());
}

TEST_F(MainWindowPlacement, AWindowSavedMaximisedOpensMaximisedAndUnmaximisesToItsRectangle) {
    config->setWindowGeometry(60, 50, 1300, 820, true);
    openFrame();
    ASSERT_TRUE(pumpUntil([&] { return frame->IsMaximized(); }));
    frame->Maximize(false);
    // Any width under 1400 ends the wait. The exact 1300 by 820 is compared afterwards, so a
    // slightly wrong rectangle shows its numbers instead of timing out.
    ASSERT_TRUE(pumpUntil([&] { return !frame->IsMaximized() && frame->GetSize().x < 1400; }));
    pump(100);
    EXPECT_EQ(frame->GetRect(), wxRect(60, 50, 1300, 820));
    closeFrame();
    EXPECT_EQ(savedRect(), wxRect(60, 50, 1300, 820));
    EXPECT_FALSE(config->windowMaximized());
}

}  // namespace

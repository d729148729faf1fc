/*
 * Opens each of the dialogCases over a real main frame and checks its rectangle and its client
 * area against the display. SetUp needs a running window manager, since only then do windows have
 * title bars that take up room, and puts one disabled target on a loopback address into the
 * registry. The checks run as a callback while the dialog is open, and TearDown destroys the frame
 * before the database fixture finishes.
 */
#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/sizer.h>

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "config/app_config.h"
#include "dialog_cases.h"
#include "editor_fixture.h"
#include "net/adapter_source.h"
#include "ui/main_frame.h"

// Every dialog of the main window fits on a laptop screen of 1366 × 768 under a window
// manager, its title bar and its buttons included.
namespace {

using dialog_cases::describe;
using dialog_cases::windowManagerRuns;
using themed_gui::pump;
using themed_gui::pumpUntil;

class DialogsOnASmallScreen : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // GTEST_SKIP leaves SetUp here with frame still null, yet TearDown runs all the same;
        // hence its null check.
        if (!windowManagerRuns()) GTEST_SKIP() << "no window manager on this display (openbox missing?)";
        config = std::make_shared<AppConfig>(home.settingsFile().string());
        Target target;
        target.hostname = target.ipAddress = "127.0.0.2";
        target.services = {registry.catalogue().front()};
        target.enabled = false;
        registry.addTarget(target);
        const net::AdapterSource noAdapters{[] { return std::vector<net::AdapterInfo>{}; },
                                            [](const net::AdapterInfo&) { return net::TrafficCounters{}; }};
        frame = new ui::MainFrame(config, database, registry, systemClock(), noAdapters);
        frame->Show();
        // Outer and client size differ once the frame's decorations are known; measuring earlier
        // would leave them out.
        ASSERT_TRUE(pumpUntil([&] { return frame->GetSize() != frame->GetClientSize(); }))
            << "the window manager did not frame the window";
        pump(200);
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        pump(50);
        EditorFixture::TearDown();
    }

    std::shared_ptr<AppConfig> config;
    ui::MainFrame* frame = nullptr;
};

TEST_F(DialogsOnASmallScreen, EveryDialogFitsTheScreen) {
    const wxRect area = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(area.GetSize(), wxSize(1366, 768)) << "the display is not the laptop screen";
    for (const dialog_cases::DialogCase& dialogCase : dialog_cases::dialogCases()) {
        dialog_cases::inDialog(*frame, registry, dialogCase, [&](wxDialog& dialog) {
            // The result is not asserted: a dialog whose two sizes stay equal is still measured
            // once the wait ends.
            pumpUntil([&] { return dialog.GetSize() != dialog.GetClientSize(); });
            pump(100);
            EXPECT_TRUE(area.Contains(dialog.GetScreenRect()))
                << dialogCase.name << " at " << describe(dialog.GetScreenRect()) << " on a screen of "
                << describe(area);
            // The window manager shrinks a dialog taller than the screen, cutting off its bottom.
            const wxSize needed = dialog.GetSizer()->GetMinSize();
            const wxSize client = dialog.GetClientSize();
            // A dialog squeezed to 700 pixels whose sizer needs 760 can lie within the screen and
            // pass the first check, but it fails here.
            EXPECT_TRUE(client.x >= needed.x && client.y >= needed.y)
                << dialogCase.name << ": " << client.x << "x" << client.y << " shown of the " << needed.x << "x"
                << needed.y << " its contents need";
        });
    }
}

}  // namespace

/*
 * Drives a real pointer over buttons that open modal dialogs and checks that their hover look is
 * gone both while the dialog is open and after it has closed. The fixture shows a main window
 * without network adapters, and a shared helper hovers, clicks, moves the pointer away inside the
 * dialog and closes it with Escape. Each dialog is worked by a script that must exist before the
 * click, since the modal loop runs while the test itself is still waiting.
 */
#include <gtest/gtest.h>

#include <wx/uiaction.h>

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
#include "ui/controls/circle_icon_button.h"
#include "ui/controls/sidebar_action_button.h"
#include "ui/controls/themed_button.h"
#include "ui/main_frame.h"
#include "ui/main_window/bottom_bar.h"
#include "ui/main_window/sidebar.h"
#include "ui/service_catalogue_window.h"
#include "ui/service_edit_window.h"

// Buttons that opened a modal dialog do not keep their hover look once it has closed
// with the pointer elsewhere, nor while another window has the focus.
namespace {

using dialog_script::WhenModal;
using themed_gui::moveTo;
using themed_gui::moveToCentre;
using themed_gui::pump;
using themed_gui::pumpUntil;

class HoverAfterDialogs : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        config = std::make_shared<AppConfig>(home.settingsFile().string());
        // An empty adapter list keeps the window independent of the network hardware of the
        // machine running the test.
        const net::AdapterSource noAdapters{[] { return std::vector<net::AdapterInfo>{}; },
                                            [](const net::AdapterInfo&) { return net::TrafficCounters{}; }};
        frame = new ui::MainFrame(config, database, registry, systemClock(), noAdapters);
        ASSERT_TRUE(themed_gui::showAndWait(*frame));
        pump(100);
    }
    void TearDown() override {
        frame->Destroy();
        // Destroy defers the deletion of a top-level window to the event loop, so events must run
        // before the base fixture tears down what the frame was given.
        pump(50);
        EditorFixture::TearDown();
    }

    // Clicks `button`, which opens a dialog of type Dialog; inside it, the pointer moves
    // to a point of the main window away from the button, and Escape closes it.
    // Returns whether the button still looked hovered while the dialog was open.
    template <class Dialog>
    bool clickOpenAndLeave(wxWindow& button, wxWindow& away, const std::function<bool()>& hovered) {
        moveToCentre(input, button);
        EXPECT_TRUE(pumpUntil(hovered)) << "the pointer over the button shows it hovered";
        // Starts as true so that a dialog that never opened also fails the caller's check.
        bool hoveredMeanwhile = true;
        WhenModal<Dialog> leave([&](Dialog& dialog) {
            // The pointer is moved after the dialog has become active, so the button is tested
            // while another window has the focus.
            pumpUntil([&] { return dialog.IsActive(); }, 2000);
            moveTo(input, away, wxPoint(4, 4));
            pump(100);
            hoveredMeanwhile = hovered();
            // Escape goes to whatever has the focus, so the dialog takes it first.
            dialog.SetFocus();
            input.Char(WXK_ESCAPE);
            pumpUntil([&] { return !dialog.IsShown(); });
        });
        input.MouseClick();
        EXPECT_TRUE(pumpUntil([&] { return leave.ran; })) << "the click opened no dialog";
        // Leaves time for late pointer and focus events before the caller looks at the button
        // again.
        pump(200);
        return hoveredMeanwhile;
    }

    std::shared_ptr<AppConfig> config;
    ui::MainFrame* frame = nullptr;
    wxUIActionSimulator input;
};

TEST_F(HoverAfterDialogs, MainWindowButtonsLoseTheirHoverOnceTheirDialogHasClosed) {
    ui::SidebarActionButton& add = *frame->sidebar().addTargetButton();
    const bool addHovered =
        clickOpenAndLeave<ui::AddTargetWindow>(add, *frame->contentPanel(), [&] { return add.isHovered(); });
    EXPECT_FALSE(addHovered) << "Add target, while its dialog was open";
    EXPECT_FALSE(add.isHovered()) << "Add target, after its dialog closed";

    ui::CircleIconButton& about = *frame->bottomBar().aboutButton();
    const bool aboutHovered =
        clickOpenAndLeave<ui::AboutWindow>(about, *frame->contentPanel(), [&] { return about.isHovered(); });
    EXPECT_FALSE(aboutHovered) << "About, while its window was open";
    EXPECT_FALSE(about.isHovered()) << "About, after its window closed";

    // A button that had stopped reacting to the pointer would pass the checks above, so it is
    // hovered once more.
    moveToCentre(input, add);
    EXPECT_TRUE(pumpUntil([&] { return add.isHovered(); })) << "the pointer back over Add target";
}

TEST_F(HoverAfterDialogs, DialogButtonsLoseTheirHoverOnceTheDialogTheyOpenedHasClosed) {
    ui::ServiceCatalogueWindow catalogue(frame, registry);
    WhenModal<ui::ServiceCatalogueWindow> script([&](ui::ServiceCatalogueWindow& window) {
        pumpUntil([&] { return window.IsActive(); }, 2000);
        pump(100);
        ui::ThemedButton& add = *window.addButton();
        // A second modal dialog opens on top of the first, with the catalogue itself as the place
        // the pointer moves to.
        const bool meanwhile = clickOpenAndLeave<ui::ServiceEditWindow>(add, window, [&] { return add.isHovered(); });
        EXPECT_FALSE(meanwhile) << "Add..., while the service editor was open";
        EXPECT_FALSE(add.isHovered()) << "Add..., after the service editor closed";
        // Ends the ShowModal call below, which otherwise would not return.
        window.EndModal(wxID_CANCEL);
    });
    catalogue.ShowModal();
    EXPECT_TRUE(script.ran);
}

}  // namespace

#include <gtest/gtest.h>

#include <wx/display.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "config/app_config.h"
#include "dialog_cases.h"
#include "editor_fixture.h"
#include "net/adapter_source.h"
#include "ui/about_window.h"
#include "ui/add_target_window.h"
#include "ui/help_window.h"
#include "ui/log_window.h"
#include "ui/main_frame.h"
#include "ui/main_window/bottom_bar.h"
#include "ui/main_window/sidebar.h"
#include "ui/message_dialog.h"
#include "ui/outages_window.h"
#include "ui/settings_window.h"

// Where the dialogs open under a window manager: centred on the main window or on the
// screen, also after the help window (or any window the toolkit deletes late) was open.
namespace {

using dialog_script::WhenModal;
using dialog_cases::describe;
using dialog_cases::windowManagerRuns;
using themed_gui::pump;
using themed_gui::pumpUntil;

class DialogPlacement : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        if (!windowManagerRuns()) GTEST_SKIP() << "no window manager on this display (openbox missing?)";
        config = std::make_shared<AppConfig>(home.settingsFile().string());
        // Off the screen's centre, so that centred on it and centred on the window differ.
        config->setWindowGeometry(120, 90, 1100, 760, false);
        const net::AdapterSource noAdapters{[] { return std::vector<net::AdapterInfo>{}; },
                                            [](const net::AdapterInfo&) { return net::TrafficCounters{}; }};
        frame = new ui::MainFrame(config, database, registry, systemClock(), noAdapters);
        frame->Show();
        ASSERT_TRUE(pumpUntil([&] { return frame->GetPosition() == wxPoint(120, 90); }))
            << "the main window is at " << describe(frame->GetScreenRect());
        pump(100);
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        pump(50);
        EditorFixture::TearDown();
    }

    std::shared_ptr<AppConfig> config;
    ui::MainFrame* frame = nullptr;
};

enum class Centre { OnWindow, OnScreen };

struct Opening {
    std::string name;
    Centre centre;
    std::function<void(ui::MainFrame&)> open;
    std::function<bool(wxDialog*)> isIt;
};

template <class Dialog>
std::function<bool(wxDialog*)> ofType() {
    return [](wxDialog* dialog) { return dynamic_cast<Dialog*>(dialog) != nullptr; };
}

// The dialog's rectangle once the window manager has framed it.
wxRect placeWhenOpened(const Opening& opening, ui::MainFrame& frame) {
    wxRect rect;
    WhenModal<wxDialog> look([&](wxDialog& dialog) {
        if (!opening.isIt(&dialog)) {
            ADD_FAILURE() << opening.name << ": another dialog opened, " << dialog.GetTitle();
        } else {
            pumpUntil([&] { return dialog.GetSize() != dialog.GetClientSize(); });
            pump(200);
            rect = dialog.GetScreenRect();
        }
        dialog.EndModal(wxID_CANCEL);
    });
    opening.open(frame);
    return rect;
}

// Both rectangles include the window manager's frame. `slack` allows for a dialog that
// grows by a few pixels once realised, or that was centred before the size of its
// frame was known: it then sits up to a title bar off.
void expectCentredIn(const wxRect& rect, const wxRect& around, wxSize slack, const std::string& what) {
    const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
    const wxPoint wanted(around.x + around.width / 2, around.y + around.height / 2);
    EXPECT_LE(std::abs(centre.x - wanted.x), slack.x) << what << ": at " << describe(rect) << ", centre of "
                                                      << describe(around) << " wanted";
    EXPECT_LE(std::abs(centre.y - wanted.y), slack.y) << what << ": at " << describe(rect) << ", centre of "
                                                      << describe(around) << " wanted";
}

wxRect centreFor(const Opening& opening, const ui::MainFrame& frame) {
    return opening.centre == Centre::OnWindow ? frame.GetScreenRect() : wxDisplay(0u).GetClientArea();
}

const std::vector<Opening>& openings() {
    static const std::vector<Opening> list = {
        {"target editor", Centre::OnScreen, [](ui::MainFrame& f) { f.sidebar().onAddTarget(); },
         ofType<ui::AddTargetWindow>()},
        {"about window", Centre::OnWindow, [](ui::MainFrame& f) { f.bottomBar().openAbout(); },
         ofType<ui::AboutWindow>()},
        {"log window", Centre::OnWindow, [](ui::MainFrame& f) { f.bottomBar().openLog(); }, ofType<ui::LogWindow>()},
        {"settings", Centre::OnScreen, [](ui::MainFrame& f) { f.openSettings(); }, ofType<ui::SettingsWindow>()},
        {"outages window", Centre::OnWindow, [](ui::MainFrame& f) { f.openOutages(); }, ofType<ui::OutagesWindow>()},
        {"message", Centre::OnScreen, [](ui::MainFrame& f) { ui::showInfo(&f, "Title", "Text"); },
         ofType<ui::MessageDialog>()},
    };
    return list;
}

void openAndCloseHelp(ui::MainFrame& frame) {
    WhenModal<ui::HelpWindow> close([](ui::HelpWindow& help) {
        pumpUntil([&] { return help.GetSize() != help.GetClientSize(); });
        pump(200);
        help.EndModal(wxID_OK);
    });
    frame.bottomBar().openHelp();
    ASSERT_TRUE(close.ran);
    pump(300);
}

TEST_F(DialogPlacement, EveryDialogOpensCentredAlsoAfterTheHelpWindow) {
    bool helpLoaded = false;
    {
        ui::HelpWindow probe(nullptr);
        helpLoaded = probe.isLoaded();
    }
    if (!helpLoaded) GTEST_SKIP() << "no help page in the build folder";
    for (const std::string when : {"at first", "after the help window"}) {
        for (const Opening& opening : openings()) {
            if (when != "at first") openAndCloseHelp(*frame);
            const wxRect rect = placeWhenOpened(opening, *frame);
            ASSERT_FALSE(rect.IsEmpty()) << opening.name << " did not open";
            expectCentredIn(rect, centreFor(opening, *frame), wxSize(6, 6), opening.name + (" " + when));
        }
    }
}

// A window hidden but deleted only at the next idle time (as the toolkit's own
// Destroy does) makes the toolkit forget the size of the frames of its kind.
TEST_F(DialogPlacement, EveryDialogOpensCentredAfterAWindowDeletedLate) {
    for (const Opening& opening : openings()) {
        {
            auto* late = new ui::LogWindow(frame, wxString::FromUTF8((home.home() / "late.log").string()));
            WhenModal<ui::LogWindow> close([](ui::LogWindow& log) {
                pumpUntil([&] { return log.GetSize() != log.GetClientSize(); });
                pump(200);
                log.EndModal(wxID_OK);
            });
            late->ShowModal();
            late->Destroy();
            pump(300);
        }
        const wxRect rect = placeWhenOpened(opening, *frame);
        ASSERT_FALSE(rect.IsEmpty()) << opening.name << " did not open";
        expectCentredIn(rect, centreFor(opening, *frame), wxSize(4, 30), opening.name);
    }
}

}  // namespace

// Pictures of the windows the main window opens: the service detail popup half-way
// through its zoom, fully open and over seven days and a year, and the log, help and
// about windows; the target editor with the keyboard's focus mark on a check box, and
// the check boxes of the settings' outage section, ticked and not, at twice the size.
// Usage: window_screenshots DATABASE LOGFILE THEME OUTDIR
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/uiaction.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "appearance/fonts.h"
#include "appearance/theme_registry.h"
#include "base/clock.h"
#include "logging/console_logger.h"
#include "logging/logger.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "config/app_config.h"
#include "ui/about_window.h"
#include "ui/add_target_window.h"
#include "ui/help_window.h"
#include "ui/log_window.h"
#include "ui/main_frame.h"
#include "ui/main_window/target_view.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_check_box.h"
#include "ui/metric_card.h"
#include "ui/service_detail_popup.h"
#include "ui/settings_window.h"
#include "window_snapshot.h"

namespace {

// Handles events until the condition holds or the time is up, and tells which. The condition is
// tested before the clock, so one that already holds succeeds without any wait. Handlers run
// inside this call, timers included, and the short sleep keeps the loop from using a whole
// processor.
bool settleUntil(const std::function<bool()>& condition, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
    return true;
}

// The condition never holds, so events are handled for the full time and the result carries no
// meaning.
void settle(int milliseconds) {
    settleUntil([] { return false; }, milliseconds);
}

// Takes the pictures as one fixed sequence. OnInit reads the arguments and opens the data, and
// OnRun replaces the usual main loop, so windows get their events while it settles. Each step
// depends on what the one before it left on the screen.
class ScreenshotApp : public wxApp {
public:
    bool OnInit() override {
        Logger::instance().addSink(std::make_shared<ConsoleLogger>(false));
        // The program's name counts as the first of the five. Returning false from OnInit ends the
        // program before OnRun.
        if (argc != 5) {
            log(LogLevel::Error, "usage: window_screenshots DATABASE LOGFILE THEME OUTDIR");
            return false;
        }
        logFile_ = argv[2];
        out_ = argv[4];
        wxInitAllImageHandlers();
        appearance::setUpFonts();
        // Created before a theme is chosen and kept for the whole run. The theme's name, in lower
        // case, becomes part of each file name.
        themes_ = std::make_unique<appearance::ThemeRegistry>();
        appearance::selectTheme(std::atoi(argv[3].utf8_str()));
        themeName_ = wxString::FromUTF8(appearance::currentTheme()->Name()).Lower();
        database_ = std::make_shared<DatabaseManager>();
        if (!database_->open(argv[1].utf8_string())) return false;
        registry_.load(database_);
        return true;
    }

    // Returns the exit code: 0 when no step was counted as failed, otherwise 1. A failed picture
    // is counted and the run goes on, so one bad window does not cost the others.
    int OnRun() override {
        auto* frame = new ui::MainFrame(nullptr, database_, registry_, systemClock());
        frame->SetPosition(wxPoint(20, 20));
        frame->Show();
        settle(800);
        int failures = 0;
        const auto save = [&](wxWindow& window, const char* name) {
            // For a theme called Dark, the name log-window gives log-window-dark.png in the output
            // directory.
            const wxString path = wxFileName(out_, wxString(name) + "-" + themeName_, "png").GetFullPath();
            if (gallery::saveWindowSnapshot(window, path)) log(LogLevel::Info, "%s", path.utf8_str().data());
            else ++failures;
        };
        // Twice the size, pixel for pixel, so that thin outlines can be judged.
        const auto saveEnlarged = [&](wxWindow& window, const char* name) {
            const wxString path = wxFileName(out_, wxString(name) + "-" + themeName_, "png").GetFullPath();
            wxImage picture;
            // The picture is saved, read back and written over itself at twice the size; the first
            // step that fails stops the chain. Normal quality repeats pixels without smoothing
            // them.
            if (!gallery::saveWindowSnapshot(window, path) || !picture.LoadFile(path, wxBITMAP_TYPE_PNG) ||
                !picture.Scale(picture.GetWidth() * 2, picture.GetHeight() * 2, wxIMAGE_QUALITY_NORMAL)
                     .SaveFile(path, wxBITMAP_TYPE_PNG)) {
                ++failures;
                return;
            }
            log(LogLevel::Info, "%s", path.utf8_str().data());
        };

        // The later steps start from a click on a service card, so without one there is nothing to
        // open.
        if (frame->targetView().serviceCards().empty()) {
            log(LogLevel::Error, "window_screenshots: the selected host has no service cards");
            return 1;
        }
        ui::MetricCard* card = frame->targetView().serviceCards().front();
        wxUIActionSimulator input;
        input.MouseMove(card->GetScreenRect().GetPosition() + wxPoint(card->GetSize().x / 2, card->GetSize().y / 2));
        settle(100);
        input.MouseClick();
        // The run goes on inside the event loop, so it is caught from a timer there.
        bool caught = false;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const ui::ServiceDetailPopup* popup = frame->targetView().detailPopup();
            // Ticks before the popup exists or before 12 percent of the zoom are passed over. The
            // flag is set before saving so that a tick arriving meanwhile cannot take a second
            // picture.
            if (caught || !popup || popup->transition().progress() < 0.12) return;
            caught = true;
            save(*frame, "detail-popup-opening");
        });
        watch.Start(4);
        if (!settleUntil([&] { return caught; }, 3000)) {
            log(LogLevel::Error, "window_screenshots: the detail popup was not caught opening");
            ++failures;
        }
        // The handler refers to local variables, so the timer stops as soon as the wait is over,
        // caught or not.
        watch.Stop();
        // The popup is looked up anew at each check because it may not exist yet; its pictures
        // need the zoom to have ended.
        settleUntil([&] { return frame->targetView().detailPopup() && !frame->targetView().detailPopup()->transition().isRunning(); }, 3000);
        settle(300);
        if (ui::ServiceDetailPopup* popup = frame->targetView().detailPopup()) {
            save(*frame, "detail-popup-open");
            save(*popup, "detail-popup");
            for (const auto& [range, name] : {std::pair{ui::DetailRange::Week, "detail-popup-7-days"},
                                              std::pair{ui::DetailRange::Year, "detail-popup-year"}}) {
                // Clicks the button from code, so the pointer stays where it is, and gives the
                // popup time to redraw before the picture.
                popup->rangeButton(range)->click();
                settle(300);
                save(*popup, name);
            }
        }
        input.MouseMove(frame->GetScreenRect().GetBottomRight() - wxPoint(30, 30));
        settle(50);
        input.MouseClick();
        settle(600);

        // Takes over the window: it is destroyed here and the caller must not use it afterwards.
        // Destroying a top level window is completed later by the event loop, hence the short
        // wait.
        const auto shoot = [&](wxWindow* window, const char* name) {
            window->Show();
            window->Raise();
            settle(700);
            save(*window, name);
            window->Destroy();
            settle(50);
        };
        shoot(new ui::LogWindow(frame, logFile_), "log-window");
        auto* help = new ui::HelpWindow(frame);
        // Shown only if its content was loaded. Otherwise it is destroyed here, since shoot()
        // never gets it, and counted as a failure.
        if (help->isLoaded()) {
            shoot(help, "help-window");
        } else {
            help->Destroy();
            ++failures;
        }
        shoot(new ui::AboutWindow(frame), "about-window");

        // Does not go through shoot() because the focus has to be set between showing the window
        // and taking the picture.
        auto* editor = new ui::AddTargetWindow(frame, registry_);
        editor->Show();
        editor->Raise();
        settle(700);
        editor->enabledBox()->SetFocus();
        settle(300);
        save(*editor, "target-editor-focus-mark");
        editor->Destroy();
        settle(50);

        // The settings file is named next to the log file: logs/app.log leads to
        // logs/screenshot-settings.conf.
        AppConfig settings(wxFileName(logFile_).GetPath().utf8_string() + "/screenshot-settings.conf");
        auto* dialog = new ui::SettingsWindow(frame, settings, registry_, nullptr);
        dialog->Show();
        dialog->Raise();
        settle(700);
        // Takes the parent of the check box, so the neighbouring boxes in the same section are in
        // the picture too.
        saveEnlarged(*dialog->outageOnRefusedBox()->GetParent(), "check-boxes");
        dialog->Destroy();
        settle(50);
        // The frame goes while the database and the registry it was given still exist as members
        // of the app.
        frame->Destroy();
        settle(100);
        return failures == 0 ? 0 : 1;
    }

    int OnExit() override {
        // Released while wx is still running, and not later together with the app object.
        themes_.reset();
        return wxApp::OnExit();
    }

private:
    wxString logFile_;
    wxString out_;
    wxString themeName_;
    std::unique_ptr<appearance::ThemeRegistry> themes_;
    std::shared_ptr<DatabaseManager> database_;
    TargetRegistry registry_;
};

}  // namespace

wxIMPLEMENT_APP(ScreenshotApp);

// gallery OUTDIR: draws every page in each of the five themes and saves the pictures
// as OUTDIR/<page>-<theme>.png.
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <chrono>
#include <memory>

#include "appearance/fonts.h"
#include "appearance/theme_registry.h"
#include "gallery_page.h"
#include "logging/console_logger.h"
#include "logging/logger.h"
#include "window_snapshot.h"

namespace {

// Lets the window map, lay out and paint before it is captured.
void settle(int milliseconds) {
    // The steady clock keeps the wait right even if the system time is changed. The loop tests at
    // its end, so pending events are dispatched at least once even for a wait of 0.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    } while (std::chrono::steady_clock::now() < end);
}

// Runs without the usual main loop: `OnInit` checks the argument and prepares fonts and themes,
// `OnRun` draws everything in one pass, and events are handled only inside `settle`.
class GalleryApp : public wxApp {
public:
    bool OnInit() override {
        Logger::instance().addSink(std::make_shared<ConsoleLogger>(false));
        // `argc` counts the program's own name, so 2 means exactly one argument. Returning false
        // here ends the program before `OnRun`.
        if (argc != 2) {
            log(LogLevel::Error, "usage: gallery OUTDIR");
            return false;
        }
        outputFolder_ = argv[1];
        // With the full flag, missing parent folders are created and an existing folder counts as
        // success, so a second run into the same place works.
        if (!wxFileName::Mkdir(outputFolder_, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
            log(LogLevel::Error, "gallery: the folder %s could not be created", outputFolder_.utf8_str().data());
            return false;
        }
        wxInitAllImageHandlers();
        appearance::setUpFonts();
        registry_ = std::make_unique<appearance::ThemeRegistry>();
        return true;
    }

    // Goes on after a picture that fails, so one bad page does not cost the others. The exit code
    // is 0 only if nothing failed and at least one picture was saved; a run without pages
    // therefore returns 1.
    int OnRun() override {
        int failures = 0;
        int saved = 0;
        for (int index = 0; index < appearance::kThemeCount; ++index) {
            // Must come before `create`, since pages read their colours while they are being
            // built.
            appearance::selectTheme(index);
            const wxString themeName = wxString::FromUTF8(appearance::currentTheme()->Name()).Lower();
            for (const gallery::Page& page : gallery::pages()) {
                wxTopLevelWindow* window = page.create();
                window->Move(20, 20);
                window->Show();
                window->Raise();
                settle(300);
                const wxString path = wxFileName(outputFolder_, wxString::FromUTF8(page.name) + "-" + themeName,
                                                 "png")
                                          .GetFullPath();
                if (gallery::saveWindowSnapshot(*window, path)) ++saved;
                else ++failures;
                // A top-level window is only queued for deletion here. The short wait lets that
                // happen before the next page appears.
                window->Destroy();
                settle(30);
            }
        }
        log(LogLevel::Info, "gallery: %d pictures saved in %s", saved, outputFolder_.utf8_str().data());
        return failures == 0 && saved > 0 ? 0 : 1;
    }

    int OnExit() override {
        registry_.reset();
        return wxApp::OnExit();
    }

private:
    wxString outputFolder_;
    std::unique_ptr<appearance::ThemeRegistry> registry_;
};

}  // namespace

wxIMPLEMENT_APP(GalleryApp);

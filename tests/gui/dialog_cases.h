#pragma once

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TargetRegistry;
namespace ui {
class MainFrame;
}

// Every dialog the main window opens, with the way the user opens it, for tests that
// go through them all.
namespace dialog_cases {

// A dialog, how the user opens it and whether it is the one that opened.
struct DialogCase {
    std::string name;
    std::function<void(ui::MainFrame&, TargetRegistry&)> open;
    std::function<bool(wxDialog&)> isIt;
};

template <class Dialog>
std::function<bool(wxDialog&)> ofType() {
    return [](wxDialog& dialog) { return dynamic_cast<Dialog*>(&dialog) != nullptr; };
}

template <class Dialog>
std::function<void(ui::MainFrame&, TargetRegistry&)> showing(
    std::function<Dialog*(ui::MainFrame&, TargetRegistry&)> make) {
    return [make](ui::MainFrame& frame, TargetRegistry& registry) {
        std::unique_ptr<Dialog> dialog(make(frame, registry));
        dialog->ShowModal();
    };
}

// The dialogs of the main window and those they open; help only when its page is built
// (else the help opens in a browser).
std::vector<DialogCase> dialogCases();

// Runs `script` inside the dialog the case opens, once the dialog has the keyboard; the
// dialog is cancelled after it, when still open.
void inDialog(ui::MainFrame& frame, TargetRegistry& registry, const DialogCase& dialogCase,
              const std::function<void(wxDialog&)>& script);

// Whether a window manager runs on the display (scripts/with-xvfb --window-manager).
bool windowManagerRuns();

// "x,y widthxheight", for messages.
std::string describe(const wxRect& rect);

}  // namespace dialog_cases

/*
 * Lists the dialogs reachable from the main window and runs a test's script inside one of them. A
 * case pairs the action that opens a dialog with a check of its type; inDialog() arranges the
 * script first and then performs the action, because opening a modal dialog returns only when it
 * has closed. The list needs a registry with at least one target and a catalogue that contains
 * HTTP. The remaining functions tell tests about the window manager and put rectangles into
 * messages.
 */
#include "dialog_cases.h"

#include <gtest/gtest.h>

#include <gdk/gdkx.h>

#include <algorithm>

#include "dialog_script.h"
#include "storage/target_registry.h"
#include "themed_gui_environment.h"
#include "ui/about_window.h"
#include "ui/add_target_window.h"
#include "ui/help_window.h"
#include "ui/log_window.h"
#include "ui/main_frame.h"
#include "ui/main_window/bottom_bar.h"
#include "ui/main_window/sidebar.h"
#include "ui/message_dialog.h"
#include "ui/outages_window.h"
#include "ui/service_catalogue_window.h"
#include "ui/service_edit_window.h"
#include "ui/settings_window.h"

namespace dialog_cases {
namespace {

using dialog_script::WhenModal;
using themed_gui::pump;
using themed_gui::pumpUntil;

// Gives the first entry of that name, or -1 when there is none. The result is used as a position
// in the catalogue, so the name must exist there.
int catalogueIndex(const TargetRegistry& registry, const std::string& name) {
    const auto& catalogue = registry.catalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].name == name) return static_cast<int>(i);
    return -1;
}

// Builds a help window without showing it, just to ask whether its page loaded; it is destroyed on
// return.
bool helpPageBuilt() {
    ui::HelpWindow probe(nullptr);
    return probe.isLoaded();
}

}  // namespace

void inDialog(ui::MainFrame& frame, TargetRegistry& registry, const DialogCase& dialogCase,
              const std::function<void(wxDialog&)>& script) {
    bool ran = false;
    // Must exist before the dialog opens, since the call that opens it blocks in its own event
    // loop and the script can run only from within that.
    WhenModal<wxDialog> run([&](wxDialog& dialog) {
        ran = true;
        if (!dialogCase.isIt(dialog)) {
            ADD_FAILURE() << dialogCase.name << ": another dialog opened, " << dialog.GetTitle();
            // Even the wrong dialog has to be ended, or the opening call would never return and
            // the test would hang.
            dialog.EndModal(wxID_CANCEL);
            return;
        }
        dialog.Raise();
        // Simulated keys go to whatever has the focus, so the script waits until the focus is
        // inside this dialog.
        pumpUntil([&] { return wxGetTopLevelParent(wxWindow::FindFocus()) == &dialog; });
        pump(100);
        script(dialog);
        // The script may have closed the dialog itself, for example with Escape, and a dialog may
        // be ended only while it is modal.
        if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
    dialogCase.open(frame, registry);
    EXPECT_TRUE(ran) << dialogCase.name << " did not open";
}

std::vector<DialogCase> dialogCases() {
    // The type check cannot tell a new target from the target editor, or a message from a
    // question, as each pair shares a class; the name does so in failure messages. Dialogs made
    // through showing() are created, shown and deleted by the case, the others by the window's own
    // commands.
    std::vector<DialogCase> cases = {
        {"settings", [](ui::MainFrame& f, TargetRegistry&) { f.openSettings(); }, ofType<ui::SettingsWindow>()},
        {"new target", [](ui::MainFrame& f, TargetRegistry&) { f.sidebar().onAddTarget(); },
         ofType<ui::AddTargetWindow>()},
        {"target editor",
         showing<ui::AddTargetWindow>([](ui::MainFrame& f, TargetRegistry& r) {
             // Edits the first target, so the registry must not be empty.
             return new ui::AddTargetWindow(&f, r.snapshotTargets()[0], r);
         }),
         ofType<ui::AddTargetWindow>()},
        {"service catalogue",
         showing<ui::ServiceCatalogueWindow>(
             [](ui::MainFrame& f, TargetRegistry& r) { return new ui::ServiceCatalogueWindow(&f, r); }),
         ofType<ui::ServiceCatalogueWindow>()},
        {"new service",
         showing<ui::ServiceEditWindow>(
             [](ui::MainFrame& f, TargetRegistry& r) { return new ui::ServiceEditWindow(&f, r); }),
         ofType<ui::ServiceEditWindow>()},
        {"service editor",
         showing<ui::ServiceEditWindow>([](ui::MainFrame& f, TargetRegistry& r) {
             return new ui::ServiceEditWindow(&f, catalogueIndex(r, "HTTP"), r);
         }),
         ofType<ui::ServiceEditWindow>()},
        {"outages", [](ui::MainFrame& f, TargetRegistry&) { f.openOutages(); }, ofType<ui::OutagesWindow>()},
        {"log", [](ui::MainFrame& f, TargetRegistry&) { f.bottomBar().openLog(); }, ofType<ui::LogWindow>()},
        {"help", [](ui::MainFrame& f, TargetRegistry&) { f.bottomBar().openHelp(); }, ofType<ui::HelpWindow>()},
        {"about", [](ui::MainFrame& f, TargetRegistry&) { f.bottomBar().openAbout(); }, ofType<ui::AboutWindow>()},
        {"message", [](ui::MainFrame& f, TargetRegistry&) { ui::showInfo(&f, "Export complete", "Done."); },
         ofType<ui::MessageDialog>()},
        {"question", [](ui::MainFrame& f, TargetRegistry&) { ui::askYesNo(&f, "Delete target", "Delete it?"); },
         ofType<ui::MessageDialog>()},
    };
    // The search must find its entry, because erasing at the end of a vector is undefined.
    // Renaming the help case above means changing the name here too.
    if (!helpPageBuilt())
        cases.erase(std::find_if(cases.begin(), cases.end(), [](const DialogCase& c) { return c.name == "help"; }));
    return cases;
}

bool windowManagerRuns() {
    GdkScreen* screen = gdk_screen_get_default();
    // The order of the tests counts: without a screen, or with one that is not X11, the X11 call
    // is never reached. GDK reports the name "unknown" when no window manager is running.
    return screen && GDK_IS_X11_SCREEN(screen) && std::string(gdk_x11_screen_get_window_manager_name(screen)) != "unknown";
}

std::string describe(const wxRect& rect) {
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

}  // namespace dialog_cases

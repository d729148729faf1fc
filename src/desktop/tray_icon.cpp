/*
 * Routes the menu commands of the notification-area icon to callbacks and builds that menu afresh
 * for each request, so the pause label follows the current state.
 */
#include "desktop/tray_icon.h"

#include <wx/menu.h>

namespace ui {

TrayIcon::TrayIcon() {
    const auto run = [](const std::function<void()>& callback) {
        // The reference is to the member itself, so a callback set after construction is still the
        // one called.
        return [&callback](wxCommandEvent&) {
            if (callback) callback();
        };
    };
    Bind(wxEVT_MENU, run(restore_), kRestoreId);
    Bind(wxEVT_MENU, run(scanNow_), kScanNowId);
    Bind(wxEVT_MENU, run(pause_), kPauseId);
    Bind(wxEVT_MENU, run(exit_), kExitId);
}

wxMenu* TrayIcon::newMenu() const {
    auto* menu = new wxMenu;
    menu->Append(kRestoreId, _("&Restore"));
    menu->Append(kScanNowId, _("&Scan now"));
    menu->Append(kPauseId, monitoringPaused_ ? _("Resume &monitoring") : _("Pause &monitoring"));
    menu->AppendSeparator();
    menu->Append(kExitId, _("E&xit"));
    return menu;
}

}  // namespace ui

#include "desktop/tray_icon.h"

#include <wx/menu.h>

namespace ui {
namespace {

constexpr int kRestoreId = 6002;
constexpr int kExitId = 6003;

}  // namespace

TrayIcon::TrayIcon() {
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { if (restore_) restore_(); }, kRestoreId);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { if (exit_) exit_(); }, kExitId);
}

wxMenu* TrayIcon::CreatePopupMenu() {
    auto* menu = new wxMenu;
    menu->Append(kRestoreId, _("&Restore"));
    menu->AppendSeparator();
    menu->Append(kExitId, _("E&xit"));
    return menu;
}

}  // namespace ui

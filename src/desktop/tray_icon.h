#pragma once

#include <wx/taskbar.h>

#include <functional>

namespace ui {

// The notification-area icon: restores the main window on a double-click and offers
// "Restore" and "Exit" in its menu.
class TrayIcon : public wxTaskBarIcon {
public:
    TrayIcon();

    void setRestoreCallback(std::function<void()> callback) { restore_ = std::move(callback); }
    void setExitCallback(std::function<void()> callback) { exit_ = std::move(callback); }

protected:
    wxMenu* CreatePopupMenu() override;

private:
    std::function<void()> restore_;
    std::function<void()> exit_;
};

}  // namespace ui

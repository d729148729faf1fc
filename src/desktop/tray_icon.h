#pragma once

#include <wx/taskbar.h>

#include <functional>

namespace ui {

// The notification-area icon: restores the main window on a double-click and offers
// "Restore", "Scan now", "Pause monitoring" (or "Resume monitoring") and "Exit" in
// its menu.
class TrayIcon : public wxTaskBarIcon {
public:
    static constexpr int kRestoreId = 6002;
    static constexpr int kExitId = 6003;
    static constexpr int kScanNowId = 6004;
    static constexpr int kPauseId = 6005;

    TrayIcon();

    void setRestoreCallback(std::function<void()> callback) { restore_ = std::move(callback); }
    void setExitCallback(std::function<void()> callback) { exit_ = std::move(callback); }
    void setScanNowCallback(std::function<void()> callback) { scanNow_ = std::move(callback); }
    void setPauseCallback(std::function<void()> callback) { pause_ = std::move(callback); }
    // Whether the pause item offers to resume.
    void setMonitoringPaused(bool paused) { monitoringPaused_ = paused; }

    // The menu as the notification area shows it; the caller owns it.
    wxMenu* newMenu() const;

protected:
    wxMenu* CreatePopupMenu() override { return newMenu(); }

private:
    std::function<void()> restore_;
    std::function<void()> exit_;
    std::function<void()> scanNow_;
    std::function<void()> pause_;
    bool monitoringPaused_ = false;
};

}  // namespace ui

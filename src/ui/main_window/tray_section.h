#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>

class AppConfig;
class wxFrame;
class wxIconizeEvent;
class wxSysColourChangedEvent;

namespace ui {

class TrayIcon;

// The main window's notification-area icon: there while "hide to the notification
// area" is on, drawn in the alarm's state, and where the minimised window goes.
class TraySection {
public:
    // `config` may be null: then there is never an icon. `alarmState` gives the state
    // the icon shows (see trayStateFor).
    TraySection(wxFrame& window, std::shared_ptr<AppConfig> config, std::function<int()> alarmState);
    ~TraySection();
    TraySection(const TraySection&) = delete;
    TraySection& operator=(const TraySection&) = delete;

    // Puts the icon up, redraws it or takes it down, as the settings say.
    void update();
    void remove();
    // Redraws the icon when the alarm's state has changed since it was drawn.
    void noteAlarmState();
    void setScanningPaused(bool paused);
    void setMonitoringPaused(bool paused);
    // The tray menu's commands.
    void setScanNowCallback(std::function<void()> callback) { scanNow_ = std::move(callback); }
    void setPauseCallback(std::function<void()> callback) { pause_ = std::move(callback); }

    TrayIcon* icon() const { return icon_.get(); }
    int state() const { return state_; }

private:
    wxString tooltip() const;
    void restoreWindow();
    void onIconize(wxIconizeEvent& event);
    void onSystemColours(wxSysColourChangedEvent& event);

    wxFrame& window_;
    std::shared_ptr<AppConfig> config_;
    std::function<int()> alarmState_;
    std::unique_ptr<TrayIcon> icon_;
    int state_ = 0;
    bool scanningPaused_ = false;
    bool monitoringPaused_ = false;
    std::function<void()> scanNow_;
    std::function<void()> pause_;
};

}  // namespace ui

/*
 * Keeps a notification-area icon in step with the settings, the alarm state and the two pause
 * flags, and hides the minimised window behind it. Whether icon_ exists is the central state:
 * onIconize hides the window only while it does, so any failure to show the icon must end in
 * remove.
 */
#include "ui/main_window/tray_section.h"

#include <wx/bmpbndl.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include "appearance/dip_scale.h"
#include "config/app_config.h"
#include "desktop/status_icon.h"
#include "desktop/tray_icon.h"
#include "logging/logger.h"

namespace ui {

TraySection::TraySection(wxFrame& window, std::shared_ptr<AppConfig> config, std::function<int()> alarmState)
    : window_(window), config_(std::move(config)), alarmState_(std::move(alarmState)) {
    window_.Bind(wxEVT_ICONIZE, &TraySection::onIconize, this);
    window_.Bind(wxEVT_SYS_COLOUR_CHANGED, &TraySection::onSystemColours, this);
}

TraySection::~TraySection() {
    window_.Unbind(wxEVT_ICONIZE, &TraySection::onIconize, this);
    window_.Unbind(wxEVT_SYS_COLOUR_CHANGED, &TraySection::onSystemColours, this);
    remove();
}

wxString TraySection::tooltip() const {
    // A pause of monitoring takes precedence over the missing network when both apply.
    if (monitoringPaused_) return _("Monitoring paused");
    return scanningPaused_ ? _("No network connection: scanning paused") : wxString("Skerrywatch");
}

void TraySection::restoreWindow() {
    window_.Show(true);
    window_.Iconize(false);
    window_.Raise();
}

void TraySection::update() {
    if (!config_) return;
    if (!config_->hideToTray()) {
        remove();
        return;
    }
    if (!icon_) {
        icon_ = std::make_unique<TrayIcon>();
        icon_->Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { restoreWindow(); });
        icon_->setRestoreCallback([this] { restoreWindow(); });
        icon_->setExitCallback([this] {
            // Close(false) can be vetoed, so the window is brought back first and does not stay
            // hidden if it remains open.
            restoreWindow();
            window_.Close(false);
        });
        icon_->setScanNowCallback([this] {
            if (scanNow_) scanNow_();
        });
        icon_->setPauseCallback([this] {
            if (pause_) pause_();
        });
    }
    icon_->setMonitoringPaused(monitoringPaused_);
    int size = wxSystemSettings::GetMetric(wxSYS_SMALLICON_X, &window_);
    // GetMetric gives -1 when the platform does not know the size; 16 scaled pixels are used then.
    if (size < 1) size = static_cast<int>(appearance::dip(&window_, 16));
    // Remembered as drawn, so that noteAlarmState redraws only on a change.
    state_ = alarmState_ ? alarmState_() : 0;
    const wxIcon icon = drawStatusIcon(size, state_);
    // Without a notification area (no tray on this desktop) the icon would be set
    // into nothing, and hiding the window would lose it.
    if (!icon.IsOk() || !wxTaskBarIcon::IsAvailable() || !icon_->SetIcon(wxBitmapBundle(icon), tooltip())) {
        log(LogLevel::Error, "the notification area icon could not be set (size %d); minimizing to the tray is off",
            size);
        remove();
    }
}

void TraySection::remove() {
    if (!icon_) return;
    icon_->RemoveIcon();
    icon_.reset();
}

void TraySection::noteAlarmState() {
    if (icon_ && alarmState_ && alarmState_() != state_) update();
}

void TraySection::setScanningPaused(bool paused) {
    scanningPaused_ = paused;
    if (icon_) update();
}

void TraySection::setMonitoringPaused(bool paused) {
    monitoringPaused_ = paused;
    if (icon_) update();
}

void TraySection::onIconize(wxIconizeEvent& event) {
    if (event.IsIconized() && icon_) {
        window_.Hide();
        // The event is not skipped here, so its handling ends with hiding the window.
        return;
    }
    event.Skip();
}

void TraySection::onSystemColours(wxSysColourChangedEvent& event) {
    event.Skip();
    update();
}

}  // namespace ui

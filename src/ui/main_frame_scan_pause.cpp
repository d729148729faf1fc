// What the main window shows while the scheduler has paused scanning because the
// machine has no active network adapter: a warning in place of the version text, and
// the same in the tray icon's tooltip.
#include <wx/stattext.h>

#include "appearance/theme_registry.h"
#include "ui/main_frame.h"
#include "ui/scan_event_sink.h"

namespace ui {

void MainFrame::bindScanPause()
{
    Bind(EVT_SCANNING_PAUSED, [this](wxCommandEvent&) { showScanningPaused(true); });
    Bind(EVT_SCANNING_RESUMED, [this](wxCommandEvent&) { showScanningPaused(false); });
}

wxString MainFrame::bottomBarText() const
{
    return scanningPaused_ ? _("No network connection: scanning paused") : versionText();
}

wxString MainFrame::trayTooltip() const
{
    return scanningPaused_ ? _("No network connection: scanning paused") : wxString("Skerrywatch");
}

void MainFrame::showScanningPaused(bool paused)
{
    if (paused == scanningPaused_) return;
    scanningPaused_ = paused;
    const appearance::Theme& theme = appearance::themeForPainting();
    versionLabel_->SetLabel(bottomBarText());
    versionLabel_->SetForegroundColour(paused ? theme.Warning() : theme.MutedText());
    versionLabel_->Refresh();
    contentPanel_->Layout();
    if (trayIcon_) updateTrayIcon();
}

}  // namespace ui

// The Settings dialog, which reaches the whole window: a changed service catalogue
// reloads the targets, another language relabels everything, the tray follows
// the saved choice, the history upkeep the days to keep and the metrics endpoint
// its port and address.
#include <wx/taskbar.h>

#include "appearance/fonts.h"
#include "config/app_config.h"
#include "retention/history_upkeep.h"
#include "metrics/metrics_endpoint.h"
#include "storage/target_registry.h"
#include "ui/main_frame.h"
#include "ui/main_window/hosts_exchange_commands.h"
#include "ui/main_window/sidebar.h"
#include "ui/main_window/target_view.h"
#include "ui/main_window/tray_section.h"
#include "ui/message_dialog.h"
#include "ui/service_catalogue_window.h"
#include "ui/settings_metrics_texts.h"
#include "ui/settings_window.h"

namespace ui {

void MainFrame::openSettings() {
    if (!config_) return;
    SettingsWindow dialog(this, *config_, registry_, historyUpkeep_);
    dialog.setTrayAvailable(wxTaskBarIcon::IsAvailable());
    dialog.setCatalogueEditor([this](wxWindow* parent) {
        ServiceCatalogueWindow catalogue(parent, registry_);
        catalogue.ShowModal();
        return catalogue.catalogueChanged();
    });
    dialog.setExportCallback([this] { exchange_->onExport(); });
    dialog.setImportCallback([this] { exchange_->onImport(); });
    if (metrics_) dialog.setMetricsNotice(metricsNoticeText(metrics_->status(), metrics_->triedPort()));
    const int code = dialog.ShowModal();
    if (dialog.catalogueChanged()) sidebar_->reloadTargets(sidebar_->selectedTarget());
    if (dialog.languageChanged()) {
        appearance::setUpFonts();
        relabel();
    }
    if (code != wxID_OK) return;
    tray_->update();
    if (historyUpkeep_) historyUpkeep_->setHistoryDays(config_->historyDays());
    if (metrics_) {
        const wxString notice = metricsNoticeText(metrics_->apply(), metrics_->triedPort());
        if (!notice.empty()) showWarning(this, _("Metrics endpoint"), notice);
    }
    targetView_->setCertificateWarningDays(config_->certificateWarningDays());
}

}  // namespace ui

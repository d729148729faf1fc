#include "appearance/fonts.h"
#include "config/app_config.h"
#include "base/clock.h"
#include "storage/target_registry.h"
#include "ui/colors_popup.h"
#include "ui/controls/sidebar_action_button.h"
#include "ui/main_frame.h"
#include "ui/service_catalogue_window.h"
#include "ui/settings_window.h"

namespace ui {

void MainFrame::openSettings() {
    if (!config_) return;
    SettingsWindow dialog(this, *config_, registry_);
    dialog.setCatalogueEditor([this](wxWindow* parent) {
        ServiceCatalogueWindow catalogue(parent, registry_);
        catalogue.ShowModal();
        return catalogue.catalogueChanged();
    });
    dialog.setExportCallback([this] { onExport(); });
    dialog.setImportCallback([this] { onImport(); });
    const int code = dialog.ShowModal();
    if (dialog.catalogueChanged()) reloadTargets(selectedTarget_);
    if (dialog.languageChanged()) {
        appearance::setUpFonts();
        relabel();
    }
    if (code == wxID_OK) updateTrayIcon();
}

void MainFrame::toggleColorsPopup() {
    if (colorsPopup_) {
        closeColorsPopup();
        return;
    }
    if (!colorsReopenGuard_.mayOpen(clock_.steadyNow())) return;
    if (closingColorsPopup_) {
        closingColorsPopup_->Destroy();
        closingColorsPopup_ = nullptr;
    }
    colorsPopup_ = new ColorsPopup(this);
    colorsPopup_->setOnChange([this] { applyAppearance(); });
    colorsPopup_->setOnDismiss([this] { closeColorsPopup(); });
    colorsButton_->setActive(true);
    CallAfter([this] {
        if (colorsPopup_) colorsPopup_->showAbove(*colorsButton_);
    });
}

void MainFrame::closeColorsPopup() {
    if (!colorsPopup_) return;
    ColorsPopup* closed = colorsPopup_;
    colorsPopup_ = nullptr;
    colorsReopenGuard_.noteClosed(clock_.steadyNow());
    colorsButton_->setActive(false);
    // This may run inside the popup's own dismissal: it is hidden now and destroyed
    // only at the next open or close.
    closed->Dismiss();
    if (closingColorsPopup_) closingColorsPopup_->Destroy();
    closingColorsPopup_ = closed;
}

}  // namespace ui

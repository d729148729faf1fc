// The Colors button's popup: opened above the button, closed by a second click, and
// kept from opening again by the click that has just closed it.
#include "base/clock.h"
#include "ui/colors_popup.h"
#include "ui/controls/sidebar_action_button.h"
#include "ui/main_window/sidebar.h"

namespace ui {

Sidebar::~Sidebar() {
    // The popups live on the top-level window and may outlast the sidebar.
    for (ColorsPopup* popup : {colorsPopup_, closingColorsPopup_}) {
        if (!popup) continue;
        popup->setOnChange({});
        popup->setOnDismiss({});
    }
}

void Sidebar::toggleColorsPopup() {
    if (colorsPopup_) {
        closeColorsPopup();
        return;
    }
    if (!colorsReopenGuard_.mayOpen(clock_.steadyNow())) return;
    if (closingColorsPopup_) {
        closingColorsPopup_->Destroy();
        closingColorsPopup_ = nullptr;
    }
    colorsPopup_ = new ColorsPopup(dialogParent());
    colorsPopup_->setOnChange([this] {
        if (onAppearanceChanged_) onAppearanceChanged_();
    });
    colorsPopup_->setOnDismiss([this] { closeColorsPopup(); });
    colorsButton_->setActive(true);
    CallAfter([this] {
        if (colorsPopup_) colorsPopup_->showAbove(*colorsButton_);
    });
}

void Sidebar::closeColorsPopup() {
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

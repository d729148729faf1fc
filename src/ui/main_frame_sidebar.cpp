#include "appearance/dip_scale.h"
#include "ui/controls/sidebar_action_button.h"
#include "ui/controls/sidebar_layout.h"
#include "ui/controls/themed_separator.h"
#include "ui/main_frame.h"

namespace ui {

// Long translations of "Settings" or "Colors" widen their half of the bottom row, and
// the sidebar when both halves together need more than its usual width.
void MainFrame::fitSidebarToLabels() {
    const SidebarWidths widths = sidebarWidthsFor(
        static_cast<int>(appearance::dip(this, kSidebarWidth)), addTargetButton_->naturalWidth(),
        settingsButton_->naturalWidth(), colorsButton_->naturalWidth(), sidebarColumnSeparator_->GetMinSize().x);
    const int height = settingsButton_->GetMinSize().y;
    settingsButton_->SetMinSize(wxSize(widths.firstMinimum, height));
    colorsButton_->SetMinSize(wxSize(widths.secondMinimum, height));
    sidebar_->SetMinSize(wxSize(widths.sidebar, -1));
}

}  // namespace ui

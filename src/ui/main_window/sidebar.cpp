/*
 * Builds the sidebar's column of controls and keeps its width, colours and labels up to date. The
 * width starts from a base value in DIP, taken from the settings or a default, and `fitToLabels`
 * turns it into minimum sizes whenever the base width or the language changes. Clicks on the
 * bottom buttons go to a callback, the Colors popup or the add command, while the host list's
 * events are wired separately.
 */
#include "ui/main_window/sidebar.h"

#include <wx/sizer.h>

#include <algorithm>

#include "appearance/dip_scale.h"
#include "appearance/theme_registry.h"
#include "config/app_config.h"
#include "storage/target_registry.h"
#include "ui/colors_popup.h"
#include "ui/controls/pulse_logo.h"
#include "ui/controls/sidebar_action_button.h"
#include "ui/controls/sidebar_layout.h"
#include "ui/controls/themed_separator.h"
#include "ui/host_list_panel.h"

namespace ui {

// The base width is read through `config_`, since the parameter has already been moved from by
// then. The host list is created with the same snapshot of targets that the sidebar keeps, so
// their rows match from the start.
Sidebar::Sidebar(wxWindow* parent, std::shared_ptr<AppConfig> config, TargetRegistry& registry, const Clock& clock)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel"),
      config_(std::move(config)),
      registry_(registry),
      clock_(clock),
      targets_(registry.snapshotTargets()),
      baseWidth_(config_ ? config_->sidebarWidth() : AppConfig::kDefaultSidebarWidth) {
    hostList_ = new HostListPanel(this, targets_);
    pulseLogo_ = new PulseLogo(this);
    addTargetButton_ = new SidebarActionButton(this, "+", _("Add target"), false);
    rowSeparator_ = new ThemedSeparator(this, wxHORIZONTAL);
    settingsButton_ = new SidebarActionButton(this, wxString::FromUTF8("\u2699"), _("Settings"), false);
    columnSeparator_ = new ThemedSeparator(this, wxVERTICAL);
    colorsButton_ = new SidebarActionButton(this, wxString::FromUTF8("\u2756"), _("Colors"), true);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(settingsButton_, 1, wxEXPAND);
    buttonRow->Add(columnSeparator_, 0, wxEXPAND);
    buttonRow->Add(colorsButton_, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(hostList_, 1, wxEXPAND);
    column->Add(pulseLogo_, 0, wxEXPAND);
    column->Add(addTargetButton_, 0, wxEXPAND);
    column->Add(rowSeparator_, 0, wxEXPAND);
    column->Add(buttonRow, 0, wxEXPAND);
    SetSizer(column);
    // Needs all the buttons and the column separator, because it asks them for their sizes.
    fitToLabels();

    wireHostList();
    addTargetButton_->setOnClick([this] { onAddTarget(); });
    settingsButton_->setOnClick([this] {
        // Checked at the click, as the callback is set only after construction and may be missing.
        if (onOpenSettings_) onOpenSettings_();
    });
    colorsButton_->setOnClick([this] { toggleColorsPopup(); });
}

// Long translations of "Settings" or "Colors" widen their half of the bottom row, and
// the sidebar when both halves together need more than its usual width.
void Sidebar::fitToLabels() {
    // The base width is converted from DIP to pixels before it is compared with the controls' own
    // widths.
    const SidebarWidths widths =
        sidebarWidthsFor(static_cast<int>(appearance::dip(this, baseWidth_)), addTargetButton_->naturalWidth(),
                         settingsButton_->naturalWidth(), colorsButton_->naturalWidth(), columnSeparator_->GetMinSize().x);
    const int height = settingsButton_->GetMinSize().y;
    settingsButton_->SetMinSize(wxSize(widths.firstMinimum, height));
    colorsButton_->SetMinSize(wxSize(widths.secondMinimum, height));
    // -1 leaves the height without a minimum of its own; only the width is fixed here.
    SetMinSize(wxSize(widths.sidebar, -1));
}

// Changes the layout sizes but not the settings, so it can be called on every mouse move of a
// drag; `saveBaseWidth` stores the result once.
void Sidebar::setBaseWidth(int dip) {
    baseWidth_ = std::clamp(dip, AppConfig::kMinSidebarWidth, AppConfig::kMaxSidebarWidth);
    fitToLabels();
}

void Sidebar::saveBaseWidth() {
    if (config_) config_->setSidebarWidth(baseWidth_);
}

void Sidebar::applyTheme() {
    SetBackgroundColour(appearance::themeForPainting().Chrome());
    // The separators keep their colour as a background colour, so they need it anew.
    for (ThemedSeparator* line : {columnSeparator_, rowSeparator_}) line->restyle();
    for (wxWindow* window : std::vector<wxWindow*>{this, hostList_, pulseLogo_, addTargetButton_, settingsButton_,
                                                   colorsButton_})
        window->Refresh();
}

// The labels must be set before `fitToLabels`, which measures the widths of the new texts.
void Sidebar::relabel() {
    settingsButton_->setLabel(_("Settings"));
    colorsButton_->setLabel(_("Colors"));
    addTargetButton_->setLabel(_("Add target"));
    // The header of the targets without a group is a translated text.
    hostList_->setTargets(targets_);
    fitToLabels();
}

// Dialogs and the Colors popup belong to the top-level window rather than to this narrow panel.
wxWindow* Sidebar::dialogParent() { return wxGetTopLevelParent(this); }

}  // namespace ui

/*
 * Builds the bar and keeps its one text label in step with two independent pause flags. A setter
 * stores its flag and then calls showPauseState, which derives text and colour from both flags.
 * Theme and language changes read the same flags, so a pause notice survives either. The outages
 * button runs a callback supplied from outside, while the other buttons call the bar's own
 * methods.
 */
#include "ui/main_window/bottom_bar.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "appearance/dip_scale.h"
#include "appearance/fonts.h"
#include "appearance/theme_registry.h"
#include "ui/controls/circle_icon_button.h"

namespace ui {
namespace {

// Evaluated on each call, so the prefix follows the language in force at that moment.
wxString versionText() { return _("VERSION ") + SKERRYWATCH_VERSION; }

}  // namespace

BottomBar::BottomBar(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel") {
    const auto d = [this](double length) { return static_cast<int>(appearance::dip(this, length)); };
    versionLabel_ = new wxStaticText(this, wxID_ANY, versionText());
    versionLabel_->SetFont(appearance::headlineFont(7, 700));
    outagesButton_ = new CircleIconButton(this, "!", _("Outages (Ctrl+O)"));
    logButton_ = new CircleIconButton(this, wxString::FromUTF8("\u2261"), _("Application log"));
    helpButton_ = new CircleIconButton(this, "?", _("Help"));
    aboutButton_ = new CircleIconButton(this, "i", _("About Skerrywatch"));
    // The callback is looked up at the click, so it may be set after construction; until then the
    // button does nothing.
    outagesButton_->setOnClick([this] {
        if (onOpenOutages_) onOpenOutages_();
    });
    logButton_->setOnClick([this] { openLog(); });
    helpButton_->setOnClick([this] { openHelp(); });
    aboutButton_->setOnClick([this] { openAbout(); });

    // The leading spacer and this group have equal shares, which centres the buttons: in a bar 600
    // pixels wide with 120 for buttons, each side gets 240, as long as the version text fits in
    // that.
    auto* versionGroup = new wxBoxSizer(wxHORIZONTAL);
    versionGroup->AddStretchSpacer(1);
    versionGroup->Add(versionLabel_, 0, wxALIGN_CENTER_VERTICAL);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    bar->SetMinSize(wxSize(-1, d(44)));
    bar->AddStretchSpacer(1);
    bar->Add(outagesButton_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, d(4));
    bar->Add(logButton_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, d(4));
    bar->Add(helpButton_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, d(4));
    bar->Add(aboutButton_, 0, wxALIGN_CENTER_VERTICAL);
    bar->Add(versionGroup, 1, wxEXPAND);
    SetSizer(bar);
}

// When both flags are set the user's pause wins, and the network notice appears once that pause is
// lifted.
wxString BottomBar::barText() const {
    if (monitoringPaused_) return _("Monitoring paused (Ctrl+P resumes)");
    return scanningPaused_ ? _("No network connection: scanning paused") : versionText();
}

// The flag must change before showPauseState, which reads it; a repeated value returns early
// without repainting.
bool BottomBar::showScanningPaused(bool paused) {
    if (paused == scanningPaused_) return false;
    scanningPaused_ = paused;
    showPauseState();
    return true;
}

bool BottomBar::showMonitoringPaused(bool paused) {
    if (paused == monitoringPaused_) return false;
    monitoringPaused_ = paused;
    showPauseState();
    return true;
}

// Either flag alone gives the warning colour, so ending one pause while the other lasts keeps it.
// The new text can differ in width, hence the Layout call.
void BottomBar::showPauseState() {
    const appearance::Theme& theme = appearance::themeForPainting();
    versionLabel_->SetLabel(barText());
    versionLabel_->SetForegroundColour(scanningPaused_ || monitoringPaused_ ? theme.Warning() : theme.MutedText());
    versionLabel_->Refresh();
    Layout();
}

void BottomBar::applyTheme() {
    const appearance::Theme& theme = appearance::themeForPainting();
    SetBackgroundColour(theme.Background());
    versionLabel_->SetForegroundColour(scanningPaused_ || monitoringPaused_ ? theme.Warning() : theme.MutedText());
    versionLabel_->SetBackgroundColour(theme.Background());
    // The vector's type is spelled out because the list mixes pointers to different window
    // classes.
    for (wxWindow* window : std::vector<wxWindow*>{this, versionLabel_, outagesButton_, logButton_, helpButton_, aboutButton_})
        window->Refresh();
}

// Going through barText keeps a pause notice in place, now in the new language. The font is
// fetched again because openSettings sets the fonts up anew when the language changes.
void BottomBar::relabel() {
    outagesButton_->SetToolTip(_("Outages (Ctrl+O)"));
    logButton_->SetToolTip(_("Application log"));
    helpButton_->SetToolTip(_("Help"));
    aboutButton_->SetToolTip(_("About Skerrywatch"));
    versionLabel_->SetLabel(barText());
    versionLabel_->SetFont(appearance::headlineFont(7, 700));
    Layout();
}

}  // namespace ui

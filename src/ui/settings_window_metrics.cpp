/*
 * Builds the metrics section, moves its values between controls and settings, and colours it.
 * buildMetrics has to run first, since the other methods use its controls unchecked. In the
 * settings the port doubles as the on/off switch: 0 means off, so the tick box is derived from it
 * when filling and folded back into it when storing. The address travels as an index into
 * AppConfig::kMetricsAddresses. The token is only shown and copied here, and storeMetrics does not
 * write it.
 */
#include <wx/clipbrd.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <iterator>

#include "appearance/theme_registry.h"
#include "config/app_config.h"
#include "metrics/metrics_endpoint.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_check_box.h"
#include "ui/controls/themed_choice.h"
#include "ui/controls/themed_spin_ctrl.h"
#include "ui/dialog_parts.h"
#include "ui/settings_metrics_texts.h"
#include "ui/settings_window.h"

namespace ui {
namespace {

// Offered while the endpoint is off; Prometheus's exporters use ports near it.
constexpr int kSuggestedMetricsPort = 9464;

}  // namespace

void SettingsWindow::buildMetrics(wxSizer& column) {
    wxPanel* panel = addSection(column, _("METRICS FOR PROMETHEUS"));
    wxSizer* box = panel->GetSizer();
    const int gap = dipPixels(this, 10);

    metricsBox_ = new ThemedCheckBox(panel, _("Serve metrics for Prometheus on port"));
    metricsPort_ = new ThemedSpinCtrl(panel, AppConfig::kMinMetricsPort, AppConfig::kMaxMetricsPort,
                                      kSuggestedMetricsPort);
    auto* portRow = new wxBoxSizer(wxHORIZONTAL);
    portRow->Add(metricsBox_, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    portRow->Add(metricsPort_, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(portRow, 0, wxLEFT | wxRIGHT | wxTOP, gap);

    metricsAddress_ = new ThemedChoice(panel);
    // The entries are appended in table order, which lets fillMetrics and storeMetrics use a
    // selection directly as a table index.
    for (const char* address : AppConfig::kMetricsAddresses) metricsAddress_->Append(metricsAddressLabel(address));
    auto* addressRow = new wxBoxSizer(wxHORIZONTAL);
    addressRow->Add(addSecondaryLabel(panel, _("Listen on")), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    addressRow->Add(metricsAddress_, 1);
    box->Add(addressRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);

    metricsToken_ = makeTextField(panel, wxString(), true);
    parts_.textFields.push_back(metricsToken_);
    auto* copy = new ThemedButton(panel, wxID_ANY, _("Copy"));
    parts_.buttons.push_back(copy);
    copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // If the clipboard cannot be opened, nothing is copied. After a successful Open, Close
        // must follow so that other programs can use it again. SetData takes ownership of the data
        // object, so it is not deleted here.
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(metricsToken_->GetValue()));
            wxTheClipboard->Close();
        }
    });
    auto* tokenRow = new wxBoxSizer(wxHORIZONTAL);
    tokenRow->Add(addSecondaryLabel(panel, _("Token")), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    tokenRow->Add(metricsToken_, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    tokenRow->Add(copy, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(tokenRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);

    box->Add(addExplanation(panel, _("On an address other than 127.0.0.1 or ::1, Prometheus must send this token, "
                                     "and other machines that have it can read the host list and its states.")),
             0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    metricsNotice_ = new wxStaticText(panel, wxID_ANY, wxString());
    // A hidden control takes no room in the sizer; setMetricsNotice shows it once there is text.
    // The spacer added after it keeps the bottom margin in both cases.
    metricsNotice_->Hide();
    box->Add(metricsNotice_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    box->AddSpacer(gap);
}

void SettingsWindow::fillMetrics() {
    metricsBox_->setValue(settings_.metricsPort() != 0);
    // A stored 0 is no port to show, so the field keeps its number, 9464 after building. A stored
    // 9100 ticks the box and shows 9100.
    if (settings_.metricsPort() != 0) metricsPort_->setValue(settings_.metricsPort());
    // An address that is not in the table falls back to the first entry, and storeMetrics then
    // saves that entry unless another is picked.
    int entry = 0;
    for (std::size_t i = 0; i < std::size(AppConfig::kMetricsAddresses); ++i)
        if (settings_.metricsAddress() == AppConfig::kMetricsAddresses[i]) entry = static_cast<int>(i);
    metricsAddress_->SetSelection(entry);
    // Made on first use: the user may copy it into Prometheus before turning it on.
    metricsToken_->ChangeValue(wxString::FromUTF8(metrics::ensureMetricsToken(settings_)));
}

void SettingsWindow::storeMetrics() {
    // Clearing the box stores 0 in place of the port, so the number in the field is not
    // remembered.
    settings_.setMetricsPort(metricsBox_->GetValue() ? metricsPort_->value() : 0);
    // The selection is negative when nothing is chosen; the stored address then stays as it is.
    const int entry = metricsAddress_->GetSelection();
    if (entry >= 0 && static_cast<std::size_t>(entry) < std::size(AppConfig::kMetricsAddresses))
        settings_.setMetricsAddress(AppConfig::kMetricsAddresses[entry]);
}

void SettingsWindow::restyleMetrics() {
    metricsBox_->restyle();
    metricsPort_->restyle();
    metricsAddress_->restyle();
    // The notice is a plain wxStaticText, so it is coloured by hand. It copies the parent's
    // current background, so the panel needs its own colour first.
    const appearance::Theme& theme = appearance::themeForPainting();
    metricsNotice_->SetForegroundColour(theme.Warning());
    metricsNotice_->SetBackgroundColour(metricsNotice_->GetParent()->GetBackgroundColour());
}

void SettingsWindow::setMetricsNotice(const wxString& text) {
    metricsNotice_->SetLabel(text);
    metricsNotice_->Show(!text.empty());
    // Wrapping a wxStaticText puts line breaks into its label, so the unbroken text is kept beside
    // the control.
    if (!text.empty()) explanations_.emplace_back(metricsNotice_, text);
    // Wrapped to the width the other controls gave the dialog, which it does not widen.
    wrapExplanations();
    // Comes after the wrapping, which settles how many lines the notice needs.
    fitWithMinimumWidth();
}

}  // namespace ui

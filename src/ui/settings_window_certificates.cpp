// The CERTIFICATES section of the Settings dialog: how many days before its end an
// HTTPS service's certificate is warned about.

#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "config/app_config.h"
#include "ui/controls/themed_spin_ctrl.h"
#include "ui/settings_window.h"

namespace ui {

// The stored value is read while the section is built, and nothing here writes it back. The panel
// from addSection must already carry a sizer, because it is used without a check.
void SettingsWindow::buildCertificates(wxSizer& column) {
    wxPanel* panel = addSection(column, _("CERTIFICATES"));
    wxSizer* box = panel->GetSizer();
    const int gap = dipPixels(this, 10);
    // The range starts at 0 because that is a real choice, the one that switches the warning off.
    certificateWarningDays_ = new ThemedSpinCtrl(panel, 0, AppConfig::kMaxCertificateWarningDays,
                                                 settings_.certificateWarningDays());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(addSecondaryLabel(panel, _("Warn when a certificate ends within")), 0,
             wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    row->Add(certificateWarningDays_, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(addSecondaryLabel(panel, _("days")), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, gap);
    // The row has no bottom border, since the explanation under it brings a gap on all four sides.
    box->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    box->Add(addExplanation(panel, _("0 turns the warning off. A warning goes to the log and, when notifications "
                                     "are on, to the desktop, once a day while the certificate stays within it; "
                                     "it never sounds the alarm.")),
             0, wxEXPAND | wxALL, gap);
}

}  // namespace ui

// The HISTORY section of the Settings dialog: how many days of detailed history are
// kept, and the database's size with a button that compacts it now.

#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "config/app_config.h"
#include "retention/history_upkeep.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_spin_ctrl.h"
#include "ui/settings_window.h"

namespace ui {
namespace {

// A finished run therefore shows in the dialog up to about half a second late.
constexpr int kCompactionPollMs = 500;

}  // namespace

// Units step by 1024 and a negative size counts as 0. For example 12897485 bytes give "12.3 MB",
// while 1048575 bytes are still below the first limit and round to "1024 kB".
wxString databaseSizeText(std::int64_t bytes) {
    const double value = static_cast<double>(bytes < 0 ? 0 : bytes);
    wxString size;
    if (value < 1024.0 * 1024.0) size = wxString::Format("%.0f kB", value / 1024.0);
    else if (value < 1024.0 * 1024.0 * 1024.0) size = wxString::Format("%.1f MB", value / (1024.0 * 1024.0));
    else size = wxString::Format("%.2f GB", value / (1024.0 * 1024.0 * 1024.0));
    // The size is put in by replacement, so the translated text is never interpreted as a format
    // string.
    wxString text = _("Database size: %s");
    text.Replace("%s", size);
    return text;
}

void SettingsWindow::buildHistory(wxSizer& column) {
    wxPanel* panel = addSection(column, _("HISTORY"));
    wxSizer* box = panel->GetSizer();
    const int gap = dipPixels(this, 10);
    historyDays_ = new ThemedSpinCtrl(panel, 0, AppConfig::kMaxHistoryDays, settings_.historyDays());
    auto* daysRow = new wxBoxSizer(wxHORIZONTAL);
    daysRow->Add(addSecondaryLabel(panel, _("Keep detailed history for")), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    daysRow->Add(historyDays_, 0, wxALIGN_CENTER_VERTICAL);
    daysRow->Add(addSecondaryLabel(panel, _("days")), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, gap);
    box->Add(daysRow, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    box->Add(addExplanation(panel, _("0 keeps everything. Older results are removed once an hour; uptime and the "
                                     "daily figures stay complete.")),
             0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);

    // Starts empty; showDatabaseSize fills it at the end, once the button it may disable exists
    // too.
    databaseSize_ = addSecondaryLabel(panel, wxString());
    compactButton_ = new ThemedButton(panel, wxID_ANY, _("Compact now"));
    parts_.buttons.push_back(compactButton_);
    compactButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { compact(); });
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(databaseSize_, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    sizeRow->Add(compactButton_, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(sizeRow, 0, wxEXPAND | wxALL, gap);
    // Binding does not start the timer; compact does that for each run it asks for.
    compactionTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { watchCompaction(); });
    showDatabaseSize();
}

void SettingsWindow::showDatabaseSize() {
    if (!upkeep_) {
        databaseSize_->SetLabel(_("No database is open."));
        compactButton_->Enable(false);
        return;
    }
    databaseSize_->SetLabel(databaseSizeText(upkeep_->databaseBytes()));
}

void SettingsWindow::compact() {
    // The target is worked out before the request, or busy() could already mean the new run. With
    // 3 finished runs, an idle upkeep gives 4; a busy one gives 5, as the current run becomes the
    // fourth.
    if (!upkeep_) return;
    // A run already under way ends first; the one asked for comes after it.
    compactionDoneAt_ = upkeep_->finishedRuns() + (upkeep_->busy() ? 2 : 1);
    upkeep_->compactNow();
    compactButton_->Enable(false);
    databaseSize_->SetLabel(_("Compacting..."));
    compactionTimer_.Start(kCompactionPollMs);
}

// Runs on each timer tick and uses upkeep_ unchecked, because compact starts the timer only when
// there is one. Comparing with "less than" still ends the wait if further runs finish between two
// ticks. The timer repeats until it is stopped here.
void SettingsWindow::watchCompaction() {
    if (upkeep_->finishedRuns() < compactionDoneAt_) return;
    compactionTimer_.Stop();
    compactButton_->Enable(true);
    showDatabaseSize();
    Layout();
}

}  // namespace ui

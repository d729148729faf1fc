/*
 * Reads the outage history once, as the window is built, and keeps a set of cell texts for each
 * record. An edit of the filter field refills the list from those kept texts without asking the
 * database again. `shown_` holds the records behind the visible rows, and the CSV file is written
 * from it, so the file follows the filter.
 */
#include "ui/outages_window.h"

#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "appearance/theme_registry.h"
#include "base/clock.h"
#include "exchange/file_replacement.h"
#include "logging/logger.h"
#include "outages/outage_csv.h"
#include "storage/database_manager.h"
#include "ui/controls/themed_button.h"
#include "ui/dialog_parts.h"
#include "ui/message_dialog.h"

namespace ui {

OutagesWindow::OutagesWindow(wxWindow* parent, std::shared_ptr<DatabaseManager> database, const Clock& clock)
    : ThemedDialog(parent, _("Outages"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      database_(std::move(database)),
      clock_(clock) {
    const int gap = dipPixels(this, 10);
    filter_ = makeTextField(this, _("Filter by host, service or reason"));
    list_ = new wxListView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_NONE);
    const std::pair<wxString, int> columns[] = {{_("Host"), 170},    {_("Service"), 120},  {_("Started"), 130},
                                                {_("Ended"), 130},   {_("Duration"), 90},  {_("Reason"), 300}};
    for (const auto& [title, width] : columns) list_->AppendColumn(title, wxLIST_FORMAT_LEFT, dipPixels(this, width));
    list_->SetMinSize(wxSize(dipPixels(this, 960), dipPixels(this, 360)));
    count_ = makeFieldLabel(this, wxString());
    saveButton_ = new ThemedButton(this, wxID_ANY, _("Save as CSV..."));
    closeButton_ = new ThemedButton(this, wxID_CANCEL, _("Close"));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The count label takes the spare width, which pushes both buttons to the right edge.
    buttons->Add(count_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    buttons->Add(saveButton_, 0, wxRIGHT, dipPixels(this, 8));
    buttons->Add(closeButton_);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(filter_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, dipPixels(this, 16));
    column->Add(list_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, dipPixels(this, 16));
    column->Add(buttons, 0, wxEXPAND | wxALL, dipPixels(this, 16));
    SetSizer(column);

    filter_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { applyFilter(); });
    saveButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { chooseCsvFile(); });
    closeButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { finish(wxID_CANCEL); });

    // The filter field, list, count label and save button must exist by now: reload() ends in
    // applyFilter(), which uses all four.
    reload();
    setDefaultButton(closeButton_);
    applyTheme();
    GetSizer()->SetSizeHints(this);
    CentreOnParent();
    filter_->SetFocus();
}

void OutagesWindow::applyTheme() {
    applyChrome();
    const appearance::Theme& theme = appearance::themeForPainting();
    filter_->SetBackgroundColour(theme.Field());
    filter_->SetForegroundColour(theme.Text());
    list_->SetBackgroundColour(theme.Surface());
    list_->SetTextColour(theme.Text());
    count_->SetForegroundColour(theme.MutedText());
    for (ThemedButton* button : {saveButton_, closeButton_}) button->Refresh();
    Refresh();
}

void OutagesWindow::reload() {
    // Without a database the window still opens, with an empty list and saving disabled.
    all_ = database_ ? database_->outageHistory(0, true, kShownLimit) : std::vector<OutageRecord>{};
    // One reading of the clock serves all rows, so ongoing outages are measured up to the same
    // moment. Their durations then stand still while the window is open.
    const std::int64_t now = clock_.wallSeconds();
    texts_.clear();
    texts_.reserve(all_.size());
    // texts_[i] belongs to all_[i]; applyFilter() walks both with one index, so they must be
    // refilled together.
    for (const OutageRecord& outage : all_) texts_.push_back(outageRowTexts(outage, now));
    applyFilter();
}

void OutagesWindow::applyFilter() {
    const std::string filter = filter_->GetValue().utf8_string();
    const appearance::Theme& theme = appearance::themeForPainting();
    shown_.clear();
    // Holds back repainting while the rows are taken out and put in again. Each Freeze() needs its
    // Thaw(), so a return added between the two would leave the list frozen.
    list_->Freeze();
    list_->DeleteAllItems();
    for (std::size_t i = 0; i < all_.size(); ++i) {
        if (!outageRowMatches(texts_[i], filter)) continue;
        // Inserting creates the row with its first cell; the other cells can only be set once the
        // row exists, which is why their loop starts at 1.
        const long row = list_->InsertItem(list_->GetItemCount(), wxString::FromUTF8(texts_[i][0]));
        for (int cell = 1; cell < static_cast<int>(texts_[i].size()); ++cell)
            list_->SetItem(row, cell, wxString::FromUTF8(texts_[i][static_cast<std::size_t>(cell)]));
        // Ongoing outages stand out in the theme's danger colour.
        if (all_[i].ongoing()) list_->SetItemTextColour(row, theme.Danger());
        // Appended in step with the inserted rows, so shown_[n] is the record behind row n.
        shown_.push_back(all_[i]);
    }
    list_->Thaw();
    // With 12 records loaded and 3 matching this reads "3 of 12 outages". The second number counts
    // the loaded records, which were asked for with kShownLimit, and not what the database may
    // hold beyond them.
    count_->SetLabel(wxString::Format(_("%zu of %zu outages"), shown_.size(), all_.size()));
    saveButton_->Enable(!shown_.empty());
    // The label's text has changed, so the button row is laid out again.
    Layout();
}

void OutagesWindow::chooseCsvFile() {
    wxFileDialog dialog(this, _("Save the outages"), wxEmptyString, "skerrywatch-outages.csv",
                        _("CSV files (*.csv)|*.csv"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    // The question about overwriting belongs to the file dialog; saveCsv() itself replaces the
    // file without asking.
    if (dialog.ShowModal() != wxID_OK) return;
    saveCsv(dialog.GetPath());
}

bool OutagesWindow::saveCsv(const wxString& path) {
    std::string reason;
    // The clock is read anew, so the file is made for the moment of saving, while the listed
    // durations date from the loading.
    const FileReplacement written =
        replaceFileContents(path.utf8_string(), outagesCsv(shown_, clock_.wallSeconds()), reason);
    if (written == FileReplacement::Written) {
        log(LogLevel::Info, "%zu outages saved to %s", shown_.size(), path.utf8_str().data());
        return true;
    }
    log(LogLevel::Error, "The outages could not be saved to %s: %s", path.utf8_str().data(), reason.c_str());
    showError(this, _("Saving failed"),
              wxString::Format(_("The file could not be written: %s."), wxString::FromUTF8(reason)));
    return false;
}

}  // namespace ui

/*
 * Polls a running import job on a timer and shows its stage and progress in a modal dialog.
 * refresh() and EndModal() call each other: ending early cancels the job and refreshes, while
 * refresh() ends the dialog once the job reports Finished. The job is held by reference, so it
 * must outlive the dialog.
 */
#include "ui/import_progress_dialog.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "appearance/theme_registry.h"
#include "exchange/hosts_import_job.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_progress_bar.h"
#include "ui/dialog_parts.h"

namespace ui {
namespace {

constexpr int kPollMilliseconds = 100;

}  // namespace

ImportProgressDialog::ImportProgressDialog(wxWindow* parent, const wxString& fileName, HostsImportJob& job)
    : ThemedDialog(parent, _("Import hosts and services"), wxCAPTION | wxCLOSE_BOX),
      job_(job),
      fileName_(fileName),
      poll_(this) {
    const appearance::Theme& theme = appearance::themeForPainting();
    // Without auto-resizing, the label keeps its laid-out width as the text changes; a long file
    // name loses its middle, so its start and extension stay readable.
    stage_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE, "staticText");
    stage_->SetForegroundColour(theme.Text());
    bar_ = new ThemedProgressBar(this);
    cancel_ = new ThemedButton(this, wxID_CANCEL, _("Cancel"));
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(stage_, 0, wxEXPAND | wxTOP, dipPixels(this, 18));
    column->Add(bar_, 0, wxEXPAND | wxTOP, dipPixels(this, 10));
    column->Add(cancel_, 0, wxALIGN_RIGHT | wxTOP | wxBOTTOM, dipPixels(this, 18));
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(column, 1, wxEXPAND | wxLEFT | wxRIGHT, dipPixels(this, 20));
    SetSizer(outer);
    stage_->SetMinSize(wxSize(dipPixels(this, 360), -1));

    setDefaultButton(cancel_);
    applyChrome();
    // Runs before SetSizeHints() so that the label already has its text when the contents are
    // measured.
    refresh();
    outer->SetSizeHints(this);
    CentreOnParent();

    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { refresh(); });
    poll_.Start(kPollMilliseconds);
}

void ImportProgressDialog::EndModal(int returnCode) {
    // Whoever ends the dialog early asks the import to stop; it ends once that is done.
    if (job_.progress().stage != HostsImportJob::Stage::Finished) {
        job_.cancel();
        refresh();
        return;
    }
    // Stopped first, so no later tick tries to end the dialog a second time.
    poll_.Stop();
    ThemedDialog::EndModal(returnCode);
}

// GetLabelText() undoes the escaping from refresh(): a file "a&b" is stored as "a&&b" and read
// back as "a&b".
wxString ImportProgressDialog::stageText() const { return stage_->GetLabelText(); }

void ImportProgressDialog::refresh() {
    const HostsImportJob::Progress progress = job_.progress();
    if (progress.stage == HostsImportJob::Stage::Finished) {
        // A cancelled import ends here with wxID_OK too, so the return code does not tell how it
        // went. IsModal() is still false in the constructor; a job finished by then is picked up
        // by a tick once the dialog is modal.
        if (IsModal()) EndModal(wxID_OK);
        return;
    }
    wxString text;
    if (progress.cancelling) {
        text = _("Cancelling...");
    } else {
        switch (progress.stage) {
            case HostsImportJob::Stage::Reading:
                text = wxString::Format(_("Reading %s..."), fileName_);
                break;
            case HostsImportJob::Stage::Checking:
                text = wxString::Format(_("Checking the hosts: %zu of %zu"), progress.done, progress.total);
                break;
            case HostsImportJob::Stage::Storing:
                text = wxString::Format(_("Storing the hosts: %zu of %zu"), progress.done, progress.total);
                break;
            case HostsImportJob::Stage::Loading:
            case HostsImportJob::Stage::Finished:
                text = _("Loading the imported hosts...");
                break;
        }
    }
    // A static text takes "&" as a mnemonic marker; file names may hold one.
    const wxString label = wxControl::EscapeMnemonics(text);
    // Both sides are in escaped form; skipping equal text spares a repaint on every tick.
    if (stage_->GetLabel() != label) stage_->SetLabel(label);
    // Checking counts the first half of the bar, storing the second.
    const std::size_t total = progress.total;
    // With a total of 40, 10 hosts checked show as 10 of 80 and 10 stored as 50 of 80. The bar
    // follows the stage even while the label says the import is being cancelled.
    switch (progress.stage) {
        case HostsImportJob::Stage::Reading:
            bar_->setProgress(0, 1);
            break;
        case HostsImportJob::Stage::Checking:
            bar_->setProgress(progress.done, 2 * total);
            break;
        case HostsImportJob::Stage::Storing:
            bar_->setProgress(total + progress.done, 2 * total);
            break;
        case HostsImportJob::Stage::Loading:
        case HostsImportJob::Stage::Finished:
            bar_->setProgress(1, 1);
            break;
    }
    // The comparison relies on the enum's order: only stages declared before Loading can still be
    // cancelled.
    cancel_->Enable(!progress.cancelling && progress.stage < HostsImportJob::Stage::Loading);
}

}  // namespace ui

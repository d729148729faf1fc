/*
 * Exports the hosts to a file and imports them from one, reporting the result in a message.
 * onExport and onImport ask the user and obtain a path, then pass it to exportHostsTo or
 * importHostsFrom, which do the work without a file dialog. An import runs as a job against the
 * database; only after it has succeeded are its lists moved into the registry and the owner's
 * callback run.
 */
#include "ui/main_window/hosts_exchange_commands.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "exchange/hosts_file.h"
#include "exchange/hosts_import_job.h"
#include "storage/target_registry.h"
#include "ui/import_progress_dialog.h"
#include "ui/message_dialog.h"

namespace ui {
namespace {

constexpr const char* kFileDialogName = "filedlg";

wxString fileNameOf(const wxString& path) { return wxFileName(path).GetFullName(); }

}  // namespace

// The parent is held by reference and must outlive this object; an empty onImported is allowed.
HostsExchangeCommands::HostsExchangeCommands(wxWindow& parent, std::shared_ptr<DatabaseManager> database,
                                             TargetRegistry& registry, std::function<void()> onImported)
    : parent_(parent), database_(std::move(database)), registry_(registry), onImported_(std::move(onImported)) {}

// The overwrite question belongs to this dialog; exportHostsTo writes to the path it is given
// without asking.
void HostsExchangeCommands::onExport() {
    wxFileDialog dialog(&parent_, _("Export hosts and services"), wxEmptyString, "skerrywatch.json",
                        _("Skerrywatch data (*.json)|*.json"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                        wxDefaultSize, kFileDialogName);
    if (dialog.ShowModal() != wxID_OK) return;
    exportHostsTo(dialog.GetPath());
}

// Consent comes before the choice of file, and declining either leaves everything as it was.
void HostsExchangeCommands::onImport() {
    if (!askYesNo(&parent_, _("Import hosts and services"),
                  _("Importing replaces every host and service in this app with the ones in the file. The scan "
                    "history is kept.")))
        return;
    wxFileDialog dialog(&parent_, _("Import hosts and services"), wxEmptyString, wxEmptyString,
                        _("Skerrywatch data (*.json)|*.json"), wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                        wxDefaultSize, kFileDialogName);
    if (dialog.ShowModal() != wxID_OK) return;
    importHostsFrom(dialog.GetPath());
}

// On failure the writer's error text goes into the message and the success notice is skipped.
void HostsExchangeCommands::exportHostsTo(const wxString& path) {
    std::string error;
    if (!writeHostsFile(path.utf8_string(), database_, error)) {
        showError(&parent_, _("Export failed"),
                  wxString::Format(_("The file could not be written: %s."), wxString::FromUTF8(error)));
        return;
    }
    showInfo(&parent_, _("Export complete"),
             wxString::Format(_("%zu hosts and the service catalogue were written to %s."), registry_.targets().size(),
                              fileNameOf(path)));
}

void HostsExchangeCommands::importHostsFrom(const wxString& path) {
    // The file is read, checked and stored on a thread of its own, and the window goes
    // on answering meanwhile; the dialog returns once that thread has finished.
    HostsImportJob job(path.utf8_string(), database_);
    {
        // The dialog refers to the job, so the job is declared outside this block and outlives it.
        ImportProgressDialog progress(&parent_, fileNameOf(path), job);
        progress.ShowModal();
    }
    // Outcome, error and lists are read only after the job has ended.
    job.wait();
    switch (job.outcome()) {
        // A cancelled import ends silently, with the registry untouched and the callback not run.
        case ImportOutcome::Cancelled:
            return;
        case ImportOutcome::Failed:
            showError(&parent_, _("Import failed"),
                      wxString::Format(_("Nothing was changed: %s."), wxString::FromUTF8(job.error())));
            return;
        case ImportOutcome::Imported:
            break;
    }
    // The lists are taken out of the job, so this can be done only once. It precedes the callback
    // so that whatever reloads there sees the imported hosts, and the count in the message below
    // is the new one.
    if (job.listsLoaded()) registry_.install(database_, job.takeCatalogue(), job.takeTargets());
    if (onImported_) onImported_();
    showInfo(&parent_, _("Import complete"),
             wxString::Format(_("%zu hosts were read from %s."), registry_.targets().size(), fileNameOf(path)));
}

}  // namespace ui

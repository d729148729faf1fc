/*
 * Carries a failure report from the calling thread to one dialog on the interface thread, and
 * composes its text.
 */
#include "ui/storage_warning.h"

#include "i18n/translate.h"
#include "ui/message_dialog.h"

namespace ui {

StorageWarning::StorageWarning(std::function<wxWindow*()> parent) : parent_(std::move(parent)) {}

void StorageWarning::report(const std::string& reason) {
    // Testing and setting is one atomic step, so of several threads only the first gets through.
    // The flag is never cleared, so later reasons are dropped.
    if (reported_.test_and_set()) return;
    // The reason is captured by copy, since the caller's string may be gone by then.
    CallAfter([this, reason] { show(reason); });
}

void StorageWarning::show(const std::string& reason) {
    // Without the window the program is quitting: a dialog now would hold it open.
    wxWindow* parent = parent_ ? parent_() : nullptr;
    if (!parent) return;
    showWarning(parent, "Skerrywatch", wxString::FromUTF8(storageWarningText(reason)));
}

std::string storageWarningText(const std::string& reason) {
    return trFormat("Scan results cannot be saved: %s.", reason.c_str()) + "\n\n" +
           tr("Skerrywatch goes on probing and shows live results, but keeps none of them, so the history and the "
              "uptime figures stand still. Free some space on the disk or make the data folder writable: saving "
              "starts again by itself once it can, or at the next start.");
}

}  // namespace ui

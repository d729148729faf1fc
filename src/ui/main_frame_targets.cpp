#include <wx/intl.h>

#include "storage/target_registry.h"
#include "ui/add_target_window.h"
#include "ui/main_frame.h"
#include "ui/message_dialog.h"

// The sidebar's and the host list's commands that open the target editor.
namespace ui {

void MainFrame::onAddTarget() {
    AddTargetWindow editor(this, registry_);
    if (editor.ShowModal() == wxID_OK) {
        const Target& added = editor.target();
        if (registry_.indexOfHostname(added.hostname) >= 0) {
            showWarning(this, _("Target already watched"),
                        wxString::Format(_("\"%s\" is already in the list. Edit that host instead of adding it again."),
                                         wxString::FromUTF8(added.hostname)));
            // A rename made inside the editor has reached the registry's targets all the same.
            if (editor.catalogueChanged()) reloadTargets(selectedTarget_);
            return;
        }
        registry_.addTarget(added);
        reloadTargets(registry_.targets().size() - 1);
        return;
    }
    if (editor.catalogueChanged()) reloadTargets(selectedTarget_);
}

void MainFrame::onEditTarget(std::size_t index) {
    if (index >= targets_.size()) return;
    AddTargetWindow editor(this, targets_[index], registry_);
    if (editor.ShowModal() == wxID_OK) {
        registry_.updateTarget(editor.target());
        reloadTargets(index);
        return;
    }
    if (editor.catalogueChanged()) reloadTargets(index);
}

}  // namespace ui

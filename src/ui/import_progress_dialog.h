#pragma once

#include <wx/timer.h>

#include "ui/controls/themed_dialog.h"

class HostsImportJob;
class wxStaticText;

namespace ui {

class ThemedButton;
class ThemedProgressBar;

// Shown modally while an import runs on its own thread: what the import is doing, how
// far it has come and Cancel. Cancel, Escape, the close box and a quit ending the
// modal loop all ask the import to stop; the dialog itself ends only once the import
// has finished, stopped or not, so the caller never waits for it.
class ImportProgressDialog : public ThemedDialog {
public:
    ImportProgressDialog(wxWindow* parent, const wxString& fileName, HostsImportJob& job);

    void EndModal(int returnCode) override;

    ThemedButton* cancelButton() const { return cancel_; }
    wxString stageText() const;

private:
    void refresh();

    HostsImportJob& job_;
    wxString fileName_;
    wxStaticText* stage_ = nullptr;
    ThemedProgressBar* bar_ = nullptr;
    wxStaticText* count_ = nullptr;
    ThemedButton* cancel_ = nullptr;
    wxTimer poll_;
};

}  // namespace ui

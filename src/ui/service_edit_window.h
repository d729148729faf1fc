#pragma once

#include "model/service.h"
#include "ui/controls/themed_dialog.h"
#include "ui/dialog_parts.h"

class TargetRegistry;
class wxTextCtrl;

namespace ui {

class ThemedButton;
class ThemedChoice;
class ThemedSpinCtrl;

// Edits one entry of the service catalogue: name, protocol, port and expected status
// when adding; name and expected status of an existing entry. It only reads the
// registry; the result is left in `service` for the opener.
class ServiceEditWindow : public ThemedDialog {
public:
    // Adds a new entry.
    explicit ServiceEditWindow(wxWindow* parent);
    ServiceEditWindow(wxWindow* parent, TargetRegistry& registry);
    // Edits the catalogue entry at `index`.
    ServiceEditWindow(wxWindow* parent, int index);
    ServiceEditWindow(wxWindow* parent, int index, TargetRegistry& registry);
    ~ServiceEditWindow() override;

    const Service& service() const { return service_; }
    int editIndex() const { return editIndex_; }

    wxTextCtrl* nameField() const { return nameField_; }
    ThemedChoice* protocolChoice() const { return protocolChoice_; }
    ThemedSpinCtrl* portField() const { return portField_; }
    wxTextCtrl* endpointField() const { return endpointField_; }
    ThemedSpinCtrl* expectedStatusField() const { return expectedStatusField_; }
    ThemedButton* okButton() const { return okButton_; }

private:
    void build();
    void applyFieldStates();
    Protocol chosenProtocol() const;
    // Shows the first problem and keeps the dialog open, or fills `service` and ends it.
    void onOk();
    void applyTheme();

    TargetRegistry& registry_;
    int editIndex_ = -1;
    Service service_;
    wxTextCtrl* nameField_ = nullptr;
    ThemedChoice* protocolChoice_ = nullptr;
    ThemedSpinCtrl* portField_ = nullptr;
    wxTextCtrl* endpointField_ = nullptr;
    ThemedSpinCtrl* expectedStatusField_ = nullptr;
    ThemedButton* okButton_ = nullptr;
    FormParts parts_;
};

}  // namespace ui

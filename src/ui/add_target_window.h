#pragma once

#include "model/target.h"
#include "ui/controls/themed_dialog.h"
#include "ui/dialog_parts.h"

class TargetRegistry;
class wxTextCtrl;

namespace ui {

class ThemedButton;
class ThemedCheckBox;
class ThemedChoice;
class ThemedListBox;
class ThemedRadioButton;
class ThemedSpinCtrl;

// Creates a target or edits one: identity, services picked from the catalogue and
// the monitoring options. OK validates and, for a new target, resolves its hostname;
// the finished target is left in `target` for the opener to store. The dialog itself
// never changes the registry's targets.
class AddTargetWindow : public ThemedDialog {
public:
    // Adds a new target.
    explicit AddTargetWindow(wxWindow* parent);
    AddTargetWindow(wxWindow* parent, TargetRegistry& registry);
    // Edits `existing`; its hostname cannot change.
    AddTargetWindow(wxWindow* parent, const Target& existing);
    AddTargetWindow(wxWindow* parent, const Target& existing, TargetRegistry& registry);
    ~AddTargetWindow() override;

    const Target& target() const { return target_; }
    bool editMode() const { return editMode_; }
    // Stays set once the catalogue was changed from inside, also after a cancel.
    bool catalogueChanged() const { return catalogueChanged_; }

    // The commands of "Add", "Remove", "Edit..." and "OK".
    void addService();
    void removeSelectedService();
    void editCatalogue();
    // Shows the first problem and returns false, or completes `target`.
    bool validate();

    wxTextCtrl* hostnameField() const { return hostnameField_; }
    wxTextCtrl* addressField() const { return addressField_; }
    wxTextCtrl* descriptionField() const { return descriptionField_; }
    ThemedChoice* groupField() const { return groupField_; }
    ThemedChoice* catalogueChoice() const { return catalogueChoice_; }
    ThemedListBox* serviceList() const { return serviceList_; }
    ThemedCheckBox* enabledBox() const { return enabledBox_; }
    ThemedRadioButton* globalPeriodButton() const { return globalPeriodButton_; }
    ThemedRadioButton* customPeriodButton() const { return customPeriodButton_; }
    ThemedSpinCtrl* periodSpin() const { return periodSpin_; }
    ThemedChoice* alarmModeChoice() const { return alarmModeChoice_; }
    ThemedChoice* addressFamilyChoice() const { return addressFamilyChoice_; }
    ThemedButton* okButton() const { return okButton_; }

private:
    void build();
    void buildIdentitySection(wxSizer& column);
    void buildCatalogueSection(wxSizer& column);
    void buildServicesSection(wxSizer& column);
    void buildMonitoringSection(wxSizer& column);
    void buildFooter(wxSizer& column);
    void addSection(wxSizer& column, const wxString& title, wxPanel* panel, int proportion);
    void fillCatalogue();
    void fillFromTarget();
    void rebuildServiceList();
    void applyTheme();

    TargetRegistry& registry_;
    bool editMode_ = false;
    bool catalogueChanged_ = false;
    Target target_;
    wxTextCtrl* hostnameField_ = nullptr;
    wxTextCtrl* addressField_ = nullptr;
    wxTextCtrl* descriptionField_ = nullptr;
    ThemedChoice* groupField_ = nullptr;
    ThemedChoice* catalogueChoice_ = nullptr;
    ThemedListBox* serviceList_ = nullptr;
    ThemedCheckBox* enabledBox_ = nullptr;
    ThemedRadioButton* globalPeriodButton_ = nullptr;
    ThemedRadioButton* customPeriodButton_ = nullptr;
    ThemedSpinCtrl* periodSpin_ = nullptr;
    ThemedChoice* alarmModeChoice_ = nullptr;
    ThemedChoice* addressFamilyChoice_ = nullptr;  // items in AddressFamily order
    ThemedButton* okButton_ = nullptr;
    FormParts parts_;
};

}  // namespace ui

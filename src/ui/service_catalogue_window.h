#pragma once

#include "ui/controls/themed_dialog.h"
#include "ui/dialog_parts.h"

class TargetRegistry;

namespace ui {

class ThemedButton;
class ThemedListBox;

// Lists the service catalogue and adds, edits and removes its entries through the
// registry, which writes each change to the database. Built-in entries cannot be
// removed. After the dialog, `catalogueChanged` tells the opener to refresh.
class ServiceCatalogueWindow : public ThemedDialog {
public:
    explicit ServiceCatalogueWindow(wxWindow* parent);
    ServiceCatalogueWindow(wxWindow* parent, TargetRegistry& registry);
    ~ServiceCatalogueWindow() override;

    bool catalogueChanged() const { return catalogueChanged_; }

    // The commands of the three buttons.
    void addService();
    void editSelected();
    void removeSelected();

    ThemedListBox* list() const { return list_; }
    ThemedButton* addButton() const { return addButton_; }
    ThemedButton* editButton() const { return editButton_; }
    ThemedButton* removeButton() const { return removeButton_; }

private:
    void build();
    void refresh(int wantedRow);
    void updateButtons();
    void applyTheme();

    TargetRegistry& registry_;
    bool catalogueChanged_ = false;
    ThemedListBox* list_ = nullptr;
    ThemedButton* addButton_ = nullptr;
    ThemedButton* editButton_ = nullptr;
    ThemedButton* removeButton_ = nullptr;
    wxStaticText* note_ = nullptr;
    FormParts parts_;
};

}  // namespace ui

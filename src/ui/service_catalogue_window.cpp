/*
 * Lists the registry's service catalogue and lets the user add, edit and remove entries. The list
 * is filled in catalogue order, so a selected row is also the index into the catalogue and the one
 * handed to the registry. A change that goes through sets `catalogueChanged_` and refills the list
 * with refresh(), which also brings the buttons up to date.
 */
#include "ui/service_catalogue_window.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include <algorithm>

#include "appearance/theme_registry.h"
#include "storage/target_registry.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_list_box.h"
#include "ui/message_dialog.h"
#include "ui/service_edit_window.h"
#include "ui/service_texts.h"

namespace ui {
namespace {

constexpr int kVisibleRows = 8;

}  // namespace

ServiceCatalogueWindow::ServiceCatalogueWindow(wxWindow* parent)
    : ServiceCatalogueWindow(parent, TargetRegistry::instance()) {}

ServiceCatalogueWindow::ServiceCatalogueWindow(wxWindow* parent, TargetRegistry& registry)
    : ThemedDialog(parent, _("Service Catalogue"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER), registry_(registry) {
    build();
}

ServiceCatalogueWindow::~ServiceCatalogueWindow() = default;

void ServiceCatalogueWindow::build() {
    auto* header = makeSectionHeader(this, _("SERVICES"));
    auto* panel = makeSectionPanel(this);
    // `parts_` gathers the controls that applyTheme() restyles together, so a control added to
    // this window has to be put there too or be restyled on its own, as the list is.
    parts_.sectionHeaders.push_back(header);
    parts_.sectionPanels.push_back(panel);

    list_ = new ThemedListBox(panel, kVisibleRows);
    // Which buttons are enabled depends on the selected row, so they follow each selection event.
    list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        updateButtons();
        event.Skip();
    });
    addButton_ = new ThemedButton(panel, wxID_ADD, _("Add..."));
    editButton_ = new ThemedButton(panel, wxID_EDIT, _("Edit..."));
    removeButton_ = new ThemedButton(panel, wxID_REMOVE, _("Remove"));
    addButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { addService(); });
    editButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { editSelected(); });
    removeButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { removeSelected(); });
    auto* buttonColumn = new wxBoxSizer(wxVERTICAL);
    buttonColumn->Add(addButton_, 0, wxEXPAND);
    buttonColumn->Add(editButton_, 0, wxEXPAND | wxTOP, dipPixels(this, 6));
    buttonColumn->Add(removeButton_, 0, wxEXPAND | wxTOP, dipPixels(this, 6));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(list_, 1, wxEXPAND | wxRIGHT, dipPixels(this, 8));
    row->Add(buttonColumn, 0);

    note_ = new wxStaticText(panel, wxID_ANY,
                             _("Built-in services cannot be removed.\nA host keeps watching a service it was given, "
                               "even after the service leaves this list."),
                             wxDefaultPosition, wxDefaultSize, 0, "staticText");
    wxFont noteFont = note_->GetFont();
    // The smaller font is set before the window is sized below, so the sizers measure the note as
    // it will be shown.
    noteFont.SetPointSize(8);
    note_->SetFont(noteFont);
    parts_.fieldLabels.push_back(note_);

    auto* panelColumn = new wxBoxSizer(wxVERTICAL);
    panelColumn->Add(row, 1, wxEXPAND);
    panelColumn->Add(note_, 0, wxTOP, dipPixels(this, 8));
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(panelColumn, 1, wxEXPAND | wxALL, dipPixels(this, 10));
    panel->SetSizer(panelSizer);

    auto* close = new ThemedButton(this, wxID_CANCEL, _("Close"));
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { finish(wxID_CANCEL); });
    parts_.buttons = {addButton_, editButton_, removeButton_, close};

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(header, 0, wxTOP, dipPixels(this, 14));
    column->Add(panel, 1, wxEXPAND | wxTOP, dipPixels(this, 6));
    column->Add(close, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, dipPixels(this, 16));
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(column, 1, wxEXPAND | wxLEFT | wxRIGHT, dipPixels(this, 18));
    SetSizer(outer);

    // Needs the list and its buttons, which updateButtons() enables or disables.
    refresh(0);
    setDefaultButton(close);
    applyTheme();
    outer->SetSizeHints(this);
    // SetSizeHints() has fitted the window to its contents and made that its minimum size. This
    // only widens the opening size to at least 500 DIPs; the minimum stays, so the user can still
    // make the window narrower again where the contents allow.
    SetSize(wxSize(std::max(GetSize().x, dipPixels(this, 500)), GetSize().y));
    CentreOnScreen();
}

void ServiceCatalogueWindow::refresh(int wantedRow) {
    list_->clear();
    const std::vector<Service>& catalogue = registry_.catalogue();
    for (const Service& service : catalogue)
        list_->append(wxString::FromUTF8(service.name), wxString::FromUTF8(endpointText(service)));
    // The wanted row may lie past the end: after the last of 5 rows is removed, row 4 becomes row
    // 3. An empty catalogue is left out because std::clamp() must not get an upper bound of -1
    // below its lower bound of 0.
    if (!catalogue.empty()) list_->setSelection(std::clamp(wantedRow, 0, static_cast<int>(catalogue.size()) - 1));
    // Called directly, so the buttons are right even if setting the selection from code sends no
    // event, and also when the catalogue is empty.
    updateButtons();
}

void ServiceCatalogueWindow::updateButtons() {
    const int row = list_->selection();
    const std::vector<Service>& catalogue = registry_.catalogue();
    // The sign is tested before the cast, which would turn a negative row into a huge index.
    const bool selected = row >= 0 && static_cast<std::size_t>(row) < catalogue.size();
    editButton_->Enable(selected);
    // Built-in services can be edited but not removed. The catalogue is indexed only after
    // `selected` has shown the row to be valid.
    removeButton_->Enable(selected && !catalogue[static_cast<std::size_t>(row)].isDefault);
}

void ServiceCatalogueWindow::addService() {
    ServiceEditWindow editor(this, registry_);
    if (editor.ShowModal() != wxID_OK) return;
    registry_.addCatalogueService(editor.service());
    catalogueChanged_ = true;
    // The size is read after the adding, so the last row of the grown catalogue is selected.
    refresh(static_cast<int>(registry_.catalogue().size()) - 1);
}

void ServiceCatalogueWindow::editSelected() {
    const int row = list_->selection();
    // The row is checked here as well, so the method does not rely on the edit button having been
    // disabled in time.
    if (row < 0 || static_cast<std::size_t>(row) >= registry_.catalogue().size()) return;
    ServiceEditWindow editor(this, row, registry_);
    if (editor.ShowModal() != wxID_OK) return;
    // The registry can refuse the change. The method then returns before the flag is set, and the
    // list keeps its old texts and selection.
    if (!registry_.updateCatalogueService(row, editor.service())) {
        showError(this, _("Could not save the service"),
                  _("The service could not be changed.\nAnother service may already have been recorded under that "
                    "name."));
        return;
    }
    catalogueChanged_ = true;
    refresh(row);
}

void ServiceCatalogueWindow::removeSelected() {
    const int row = list_->selection();
    const std::vector<Service>& catalogue = registry_.catalogue();
    if (row < 0 || static_cast<std::size_t>(row) >= catalogue.size()) return;
    const Service& entry = catalogue[static_cast<std::size_t>(row)];
    // The button is disabled for these entries already; this keeps the rule even if the method is
    // called another way.
    if (entry.isDefault) return;
    // `entry` may refer into the registry's own list, so its label is read before the removal and
    // `entry` must not be used after it.
    const wxString question =
        wxString::Format(_("Remove \"%s\" from the catalogue?\nHosts already watching it are left as they are."),
                         wxString::FromUTF8(serviceLabel(entry)));
    if (!askYesNo(this, _("Remove service"), question)) return;
    registry_.removeCatalogueServiceAt(row);
    catalogueChanged_ = true;
    // Passing the same row selects the service that moved up into the gap: after row 2 of 5 is
    // removed, the former row 3 is selected. When the last row was removed, refresh() falls back
    // to the new last one.
    refresh(row);
}

void ServiceCatalogueWindow::applyTheme() {
    applyChrome();
    parts_.applyTheme();
    // The list is not among `parts_`, so it is restyled separately.
    list_->restyle();
    Refresh();
}

}  // namespace ui

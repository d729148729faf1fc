/*
 * Lets the user describe a new target or change an existing one. The constructors lead to build(),
 * which creates the sections from top to bottom, fills them from the registry and, when editing,
 * from target_. Adding or removing a service changes target_.services and the visible list
 * together, while the other fields are read only when OK calls validate(). The result stays in
 * target_; nothing here stores it in the registry.
 */
#include "ui/add_target_window.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <variant>

#include "model/host_address.h"
#include "probing/address_resolution.h"
#include "storage/target_registry.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_check_box.h"
#include "ui/controls/themed_choice.h"
#include "ui/controls/themed_list_box.h"
#include "ui/controls/themed_radio_button.h"
#include "ui/controls/themed_spin_ctrl.h"
#include "ui/message_dialog.h"
#include "ui/service_catalogue_window.h"
#include "ui/service_texts.h"
#include "ui/target_form_rules.h"

namespace ui {
namespace {

constexpr int kServiceRows = 6;
// Limits of the custom period in seconds.
constexpr int kShortestPeriod = 30;
constexpr int kLongestPeriod = 3600;

// A field that holds only blanks becomes empty, so it counts as not filled in.
wxString trimmed(const wxString& text) { return wxString(text).Strip(wxString::both); }

// The model keeps its texts as UTF-8, so what the fields hold is converted on the way out and back
// with FromUTF8.
std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace

AddTargetWindow::AddTargetWindow(wxWindow* parent) : AddTargetWindow(parent, TargetRegistry::instance()) {}

AddTargetWindow::AddTargetWindow(wxWindow* parent, TargetRegistry& registry)
    : ThemedDialog(parent, _("Add New Target"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER), registry_(registry) {
    build();
}

AddTargetWindow::AddTargetWindow(wxWindow* parent, const Target& existing)
    : AddTargetWindow(parent, existing, TargetRegistry::instance()) {}

// The form edits a copy of the target, so cancelling leaves the caller's object as it was.
// editMode_ must be set before build(), which decides by it which fields exist and which are
// read-only.
AddTargetWindow::AddTargetWindow(wxWindow* parent, const Target& existing, TargetRegistry& registry)
    : ThemedDialog(parent, _("Edit Target"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      registry_(registry),
      editMode_(true),
      target_(existing) {
    build();
}

AddTargetWindow::~AddTargetWindow() = default;

void AddTargetWindow::build() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    buildIdentitySection(*column);
    buildCatalogueSection(*column);
    buildServicesSection(*column);
    buildMonitoringSection(*column);
    buildFooter(*column);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(column, 1, wxEXPAND | wxLEFT | wxRIGHT, dipPixels(this, 18));
    SetSizer(outer);

    fillCatalogue();
    // Comes after the sections and the catalogue, because it writes into controls they create.
    if (editMode_) fillFromTarget();
    applyTheme();
    // Takes the smallest size from the sizer and fits the window to it, so the contents must be
    // filled in before.
    outer->SetSizeHints(this);
    // Widens a narrow result only: at a scale of 1 a fitted width of 430 becomes 500, while 620
    // stays.
    SetSize(wxSize(std::max(GetSize().x, dipPixels(this, 500)), GetSize().y));
    CentreOnScreen();
    // The hostname cannot be changed when editing, so typing starts in the description.
    wxTextCtrl* first = editMode_ ? descriptionField_ : hostnameField_;
    first->SetFocus();
    // The default button takes the focus once construction is over; give it back.
    CallAfter([first] { first->SetFocus(); });
}

// Places a header above its panel and records both in parts_ for applyTheme. A proportion of 0
// keeps the panel's height, and 1 lets it take the spare height when the dialog is resized, as the
// service list does.
void AddTargetWindow::addSection(wxSizer& column, const wxString& title, wxPanel* panel, int proportion) {
    auto* header = makeSectionHeader(this, title);
    parts_.sectionHeaders.push_back(header);
    parts_.sectionPanels.push_back(panel);
    column.Add(header, 0, wxTOP, dipPixels(this, 14));
    column.Add(panel, proportion, wxEXPAND | wxTOP, dipPixels(this, 6));
}

void AddTargetWindow::buildIdentitySection(wxSizer& column) {
    wxPanel* panel = makeSectionPanel(this);
    auto* grid = new wxFlexGridSizer(2, dipPixels(this, 8), dipPixels(this, 10));
    // Column 1 holds the fields, so they widen with the dialog while the labels keep their width.
    grid->AddGrowableCol(1);
    // The grid fills row by row, so each label must be added directly before its field.
    const auto addRow = [&](const wxString& label, wxWindow* field) {
        auto* text = makeFieldLabel(panel, label);
        parts_.fieldLabels.push_back(text);
        grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(field, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    };
    const auto addTextRow = [&](const wxString& label, const wxString& hint, bool readOnly) {
        wxTextCtrl* field = makeTextField(panel, hint, readOnly);
        parts_.textFields.push_back(field);
        addRow(label, field);
        return field;
    };
    // Read-only when editing; validate() then keeps the stored hostname.
    hostnameField_ = addTextRow(_("Hostname"), wxString::Format(_("e.g. %s or 192.168.1.1"), "server.example.com"),
                                editMode_);
    // This field exists only when editing, so code that also runs for a new target must not touch
    // addressField_.
    if (editMode_) addressField_ = addTextRow(_("IP address"), wxString(), true);
    // The row number is used as the number of the AddressFamily value, both in fillFromTarget()
    // and in validate(), so the order of these entries must follow the enumeration.
    addressFamilyChoice_ = new ThemedChoice(panel);
    addressFamilyChoice_->Append(_("Automatic"));
    addressFamilyChoice_->Append(_("IPv4 only"));
    addressFamilyChoice_->Append(_("IPv6 only"));
    addressFamilyChoice_->SetSelection(0);
    addRow(_("Address family"), addressFamilyChoice_);
    descriptionField_ = addTextRow(_("Description"), _("Optional note"), false);

    groupField_ = new ThemedChoice(panel, true);
    // Offers the groups that the registered targets already use.
    for (const std::string& group : groupNames(registry_.targets())) groupField_->Append(wxString::FromUTF8(group));
    const wxString groupHint = _("e.g. Production, Staging or leave empty");
    groupField_->SetHint(groupHint);
    fitHintWidth(*groupField_, groupHint, kChoiceMargins);
    addRow(_("Group"), groupField_);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, dipPixels(this, 10));
    panel->SetSizer(sizer);
    addSection(column, _("TARGET INFORMATION"), panel, 0);
}

void AddTargetWindow::buildCatalogueSection(wxSizer& column) {
    wxPanel* panel = makeSectionPanel(this);
    catalogueChoice_ = new ThemedChoice(panel);
    auto* add = new ThemedButton(panel, wxID_ADD, _("Add"));
    auto* edit = new ThemedButton(panel, wxID_EDIT, _("Edit..."));
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { addService(); });
    edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { editCatalogue(); });
    parts_.buttons.push_back(add);
    parts_.buttons.push_back(edit);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(catalogueChoice_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, dipPixels(this, 8));
    row->Add(add, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, dipPixels(this, 8));
    row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxALL, dipPixels(this, 10));
    panel->SetSizer(sizer);
    addSection(column, _("ADD SERVICE FROM CATALOGUE"), panel, 0);
}

void AddTargetWindow::buildServicesSection(wxSizer& column) {
    wxPanel* panel = makeSectionPanel(this);
    serviceList_ = new ThemedListBox(panel, kServiceRows);
    auto* remove = new ThemedButton(panel, wxID_REMOVE, _("Remove"));
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { removeSelectedService(); });
    parts_.buttons.push_back(remove);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(serviceList_, 1, wxEXPAND | wxRIGHT, dipPixels(this, 8));
    row->Add(remove, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 1, wxEXPAND | wxALL, dipPixels(this, 10));
    panel->SetSizer(sizer);
    addSection(column, _("SERVICES FOR THIS TARGET"), panel, 1);
}

void AddTargetWindow::buildMonitoringSection(wxSizer& column) {
    wxPanel* panel = makeSectionPanel(this);
    enabledBox_ = new ThemedCheckBox(panel, _("Enabled"));
    enabledBox_->setValue(true);
    globalPeriodButton_ = new ThemedRadioButton(panel, _("Use global"), 0);
    customPeriodButton_ = new ThemedRadioButton(panel, _("Custom (seconds):"), 0);
    globalPeriodButton_->setValue(true);
    periodSpin_ = new ThemedSpinCtrl(panel, kShortestPeriod, kLongestPeriod, kDefaultCustomPeriod);
    // Matches the preset "Use global" button, as the period counts only with the custom one.
    periodSpin_->Enable(false);
    // Radio button events travel up from the buttons, so one handler on the panel serves both. The
    // spin control is enabled exactly when the custom button sent the event.
    panel->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) {
        periodSpin_->Enable(event.GetEventObject() == customPeriodButton_);
        event.Skip();
    });

    auto* alarmLabel = makeFieldLabel(panel, _("Alarm mode"));
    parts_.fieldLabels.push_back(alarmLabel);
    // alarmSelectionFor() and alarmModeFrom() translate between these row numbers and the stored
    // mode, so a changed order must be matched there.
    alarmModeChoice_ = new ThemedChoice(panel);
    alarmModeChoice_->Append(_("Use global"));
    alarmModeChoice_->Append(_("Play on every detected outage"));
    alarmModeChoice_->Append(_("Play once when first outage detected"));
    alarmModeChoice_->Append(_("Play always after 3 consecutive timeouts"));
    alarmModeChoice_->SetSelection(0);

    auto* periodRow = new wxBoxSizer(wxHORIZONTAL);
    periodRow->Add(globalPeriodButton_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, dipPixels(this, 16));
    periodRow->Add(customPeriodButton_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, dipPixels(this, 8));
    periodRow->Add(periodSpin_, 0, wxALIGN_CENTER_VERTICAL);
    auto* alarmRow = new wxBoxSizer(wxHORIZONTAL);
    alarmRow->Add(alarmLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, dipPixels(this, 10));
    alarmRow->Add(alarmModeChoice_, 1, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(enabledBox_, 0, wxLEFT | wxRIGHT | wxTOP, dipPixels(this, 10));
    sizer->Add(periodRow, 0, wxLEFT | wxRIGHT | wxTOP, dipPixels(this, 10));
    sizer->Add(alarmRow, 0, wxEXPAND | wxALL, dipPixels(this, 10));
    panel->SetSizer(sizer);
    addSection(column, _("MONITORING"), panel, 0);
}

void AddTargetWindow::buildFooter(wxSizer& column) {
    okButton_ = new ThemedButton(this, wxID_OK, _("OK"));
    auto* cancel = new ThemedButton(this, wxID_CANCEL, _("Cancel"));
    // The dialog closes only when the input is accepted; otherwise it stays open with everything
    // the user typed.
    okButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (validate()) finish(wxID_OK);
    });
    // Cancelling skips validate(), so incomplete input never holds the user back.
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { finish(wxID_CANCEL); });
    parts_.buttons.push_back(okButton_);
    parts_.buttons.push_back(cancel);
    auto* footer = new wxBoxSizer(wxHORIZONTAL);
    // Equal spacers on both sides keep the two buttons centred.
    footer->AddStretchSpacer(1);
    footer->Add(okButton_, 0, wxRIGHT, dipPixels(this, 8));
    footer->Add(cancel);
    footer->AddStretchSpacer(1);
    column.Add(footer, 0, wxEXPAND | wxTOP | wxBOTTOM, dipPixels(this, 16));
    setDefaultButton(okButton_);
}

// Row n of the choice is entry n of the registry's catalogue, which addService() and
// editCatalogue() rely on. The old rows are cleared first because this runs again after the
// catalogue was edited.
void AddTargetWindow::fillCatalogue() {
    catalogueChoice_->Clear();
    for (const Service& service : registry_.catalogue())
        catalogueChoice_->Append(wxString::FromUTF8(serviceLabel(service)));
    // An empty catalogue leaves nothing selected, and addService() then does nothing.
    if (catalogueChoice_->GetCount() > 0) catalogueChoice_->SetSelection(0);
}

void AddTargetWindow::fillFromTarget() {
    // ChangeValue sets the text without sending a text event, unlike SetValue on a wxTextCtrl.
    hostnameField_->ChangeValue(wxString::FromUTF8(target_.hostname));
    addressField_->ChangeValue(wxString::FromUTF8(target_.ipAddress));
    descriptionField_->ChangeValue(wxString::FromUTF8(target_.description));
    groupField_->SetValue(wxString::FromUTF8(target_.group));
    rebuildServiceList();
    enabledBox_->setValue(target_.enabled);
    const PeriodChoice period = periodChoiceFor(target_.scanPeriod);
    globalPeriodButton_->setValue(!period.custom);
    customPeriodButton_->setValue(period.custom);
    periodSpin_->setValue(period.seconds);
    // Set here as well, so the spin control's state does not depend on the radio buttons sending
    // an event.
    periodSpin_->Enable(period.custom);
    alarmModeChoice_->SetSelection(alarmSelectionFor(target_.alarmModeOverride));
    addressFamilyChoice_->SetSelection(static_cast<int>(target_.addressFamily));
}

// Keeps the list in the order of target_.services, so that a row number is also an index into that
// vector.
void AddTargetWindow::rebuildServiceList() {
    serviceList_->clear();
    for (const Service& service : target_.services)
        serviceList_->append(wxString::FromUTF8(service.name), wxString::FromUTF8(endpointText(service)));
}

void AddTargetWindow::addService() {
    const int chosen = catalogueChoice_->GetSelection();
    const std::vector<Service>& catalogue = registry_.catalogue();
    // Rejects a missing selection and a row beyond the catalogue: with 3 entries, rows 0 to 2
    // pass. The sign is tested before the cast to an unsigned type.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= catalogue.size()) return;
    const Service& service = catalogue[static_cast<std::size_t>(chosen)];
    // A target takes each endpoint once; a negative index means that it has no such service yet.
    if (indexOfEndpoint(target_.services, service) >= 0) {
        showWarning(this, _("Service already added"),
                    wxString::Format(_("Service \"%s\" is already added to this target."),
                                     wxString::FromUTF8(service.name)));
        return;
    }
    // Both the vector and the list grow at the end, which keeps rows and indexes equal. The target
    // gets its own copy of the service, so later catalogue edits do not reach it by themselves.
    target_.services.push_back(service);
    serviceList_->append(wxString::FromUTF8(service.name), wxString::FromUTF8(endpointText(service)));
    // Selects the new row, the last one: with 4 rows that is row 3.
    serviceList_->setSelection(serviceList_->count() - 1);
}

void AddTargetWindow::removeSelectedService() {
    const int row = serviceList_->selection();
    if (row < 0 || static_cast<std::size_t>(row) >= target_.services.size()) {
        showWarning(this, _("No service selected"), _("Please select a service to remove."));
        return;
    }
    // The same row leaves the vector and the list. Removing row 1 from A, B, C leaves A, C in
    // both; dropping it from only one would make later removals hit the wrong service.
    target_.services.erase(target_.services.begin() + row);
    serviceList_->deleteRow(row);
}

void AddTargetWindow::editCatalogue() {
    const std::vector<Service>& catalogue = registry_.catalogue();
    const int chosen = catalogueChoice_->GetSelection();
    const bool hadChoice = chosen >= 0 && static_cast<std::size_t>(chosen) < catalogue.size();
    // A copy, not a reference or a row number, because the catalogue window can change or move the
    // entries while it is open.
    const Service remembered = hadChoice ? catalogue[static_cast<std::size_t>(chosen)] : Service();

    ServiceCatalogueWindow window(this, registry_);
    window.ShowModal();
    // Without a change the choice and the service list are still right, and their selections stay
    // untouched.
    if (!window.catalogueChanged()) return;
    catalogueChanged_ = true;
    fillCatalogue();
    if (hadChoice) {
        // The remembered entry may have moved, say from row 2 to row 5, so it is looked up again.
        // When it is gone, the first row selected by fillCatalogue() stands.
        const int again = indexOfEndpoint(registry_.catalogue(), remembered);
        if (again >= 0) catalogueChoice_->SetSelection(again);
    }
    // Read before the rebuild, which empties the list, and put back afterwards.
    const int selectedRow = serviceList_->selection();
    // The target holds copies of its services, so they are brought in line with the edited
    // catalogue before the rows are written anew.
    alignWithCatalogue(target_.services, registry_.catalogue());
    rebuildServiceList();
    serviceList_->setSelection(selectedRow);
}

// Reads the form into target_ and checks it, showing a message and returning false at the first
// problem. Everything read at the top is read again on each OK, so values from a refused attempt
// are replaced.
bool AddTargetWindow::validate() {
    target_.enabled = enabledBox_->GetValue();
    target_.scanPeriod = scanPeriodFrom({customPeriodButton_->GetValue(), periodSpin_->value()});
    target_.alarmModeOverride = alarmModeFrom(alarmModeChoice_->GetSelection());
    target_.group = utf8(trimmed(groupField_->GetValue()));
    target_.description = utf8(trimmed(descriptionField_->GetValue()));
    // A selection that matches no family falls back to Automatic.
    target_.addressFamily =
        addressFamilyFromNumber(addressFamilyChoice_->GetSelection()).value_or(AddressFamily::Automatic);

    if (target_.services.empty()) {
        showWarning(this, _("No services"), _("Please add at least one service to the target."));
        return false;
    }
    const wxString hostname = trimmed(hostnameField_->GetValue());
    if (!editMode_ && hostname.empty()) {
        showWarning(this, _("No hostname"), _("Please provide a hostname or IP address."));
        hostnameField_->SetFocus();
        return false;
    }
    // The checks run on a copy, so a hostname that is later refused or cannot be resolved does not
    // get into target_.
    Target checked = target_;
    if (!editMode_) checked.hostname = utf8(hostname);
    if (const auto problem = targetTextProblem(checked)) {
        showWarning(this, _("Name not accepted"), wxString::FromUTF8(*problem));
        return false;
    }
    // When editing, the hostname and address stay as stored, so there is nothing to parse or look
    // up.
    if (editMode_) return true;

    // Checked before the lookup, so a malformed address gets its own message without waiting for
    // the resolver.
    const std::variant<HostText, std::string> literal = readHostText(utf8(hostname));
    if (const auto* problem = std::get_if<std::string>(&literal)) {
        showError(this, _("Invalid address"), wxString::FromUTF8(*problem));
        hostnameField_->SetFocus();
        return false;
    }
    std::optional<std::string> address;
    {
        // The lookup holds up the dialog until it returns, so a busy cursor is shown. The inner
        // block ends its life before any error message opens, which restores the normal pointer.
        wxBusyCursor busy;
        address = resolveAddressText(utf8(hostname), target_.addressFamily);
    }
    if (!address) {
        showError(this, _("Could not resolve host"),
                  wxString::Format(_("Could not resolve hostname \"%s\".\nPlease check the name and your network "
                                     "connection."),
                                   hostname));
        hostnameField_->SetFocus();
        return false;
    }
    // Hostname and address are written together and only after the lookup succeeded, so target_
    // never pairs a new name with an old address.
    target_.hostname = utf8(hostname);
    target_.ipAddress = *address;
    return true;
}

void AddTargetWindow::applyTheme() {
    applyChrome();
    // Covers the headers, panels, labels, text fields and buttons collected while building. The
    // controls below are not in parts_, so a new one of their kind must be restyled here by hand.
    parts_.applyTheme();
    periodSpin_->restyle();
    for (ThemedChoice* choice : {groupField_, catalogueChoice_, alarmModeChoice_, addressFamilyChoice_})
        choice->restyle();
    serviceList_->restyle();
    enabledBox_->restyle();
    globalPeriodButton_->restyle();
    customPeriodButton_->restyle();
    Refresh();
}

}  // namespace ui

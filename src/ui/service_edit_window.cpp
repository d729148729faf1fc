/*
 * Asks for the data of one catalogue entry, in one of two forms chosen by the sign of editIndex_.
 * Adding offers protocol and port controls; editing shows the endpoint as text, so those two
 * pointers stay null. The constructors prepare service_ before build reads it, and
 * applyFieldStates then enables the fields that suit the protocol. onOk checks the input against
 * the registry's catalogue and changes service_ only once everything has passed, after which the
 * opener can fetch it.
 */
#include "ui/service_edit_window.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include <algorithm>

#include "storage/target_registry.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_choice.h"
#include "ui/controls/themed_spin_ctrl.h"
#include "ui/message_dialog.h"
#include "ui/service_texts.h"

namespace ui {
namespace {

// The position here is the selection index in the protocol choice: build appends in this order and
// chosenProtocol maps the index back.
constexpr Protocol kProtocols[] = {Protocol::ICMP, Protocol::TCP, Protocol::UDP, Protocol::HTTP, Protocol::HTTPS};

bool isWebProtocol(Protocol protocol) { return protocol == Protocol::HTTP || protocol == Protocol::HTTPS; }

}  // namespace

ServiceEditWindow::ServiceEditWindow(wxWindow* parent) : ServiceEditWindow(parent, TargetRegistry::instance()) {}

ServiceEditWindow::ServiceEditWindow(wxWindow* parent, TargetRegistry& registry)
    : ThemedDialog(parent, _("Add Service")), registry_(registry) {
    build();
}

ServiceEditWindow::ServiceEditWindow(wxWindow* parent, int index)
    : ServiceEditWindow(parent, index, TargetRegistry::instance()) {}

ServiceEditWindow::ServiceEditWindow(wxWindow* parent, int index, TargetRegistry& registry)
    : ThemedDialog(parent, _("Edit Service")), registry_(registry), editIndex_(index) {
    // The entry is copied before build fills the fields from it, so nothing typed here touches the
    // catalogue. An index past the end leaves service_ as constructed by default.
    const std::vector<Service>& catalogue = registry_.catalogue();
    if (index >= 0 && static_cast<std::size_t>(index) < catalogue.size())
        service_ = catalogue[static_cast<std::size_t>(index)];
    build();
}

ServiceEditWindow::~ServiceEditWindow() = default;

void ServiceEditWindow::build() {
    const bool adding = editIndex_ < 0;
    auto* header = makeSectionHeader(this, _("SERVICE"));
    auto* panel = makeSectionPanel(this);
    parts_.sectionHeaders.push_back(header);
    parts_.sectionPanels.push_back(panel);

    auto* grid = new wxFlexGridSizer(2, dipPixels(this, 8), dipPixels(this, 10));
    grid->AddGrowableCol(1);
    const auto addRow = [&](const wxString& label, wxWindow* field) {
        auto* text = makeFieldLabel(panel, label);
        parts_.fieldLabels.push_back(text);
        grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(field, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    };

    nameField_ = makeTextField(panel, _("e.g. HTTPS or Mail submission"));
    parts_.textFields.push_back(nameField_);
    // ChangeValue, unlike SetValue, sends no text event.
    if (!adding) nameField_->ChangeValue(wxString::FromUTF8(service_.name));
    addRow(_("Name"), nameField_);
    if (adding) {
        protocolChoice_ = new ThemedChoice(panel);
        for (Protocol protocol : kProtocols) protocolChoice_->Append(protocolName(protocol));
        // The selection is a position in kProtocols, so the enumerator's value must equal TCP's
        // place there, which is 1.
        protocolChoice_->SetSelection(static_cast<int>(Protocol::TCP));
        protocolChoice_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { applyFieldStates(); });
        addRow(_("Protocol"), protocolChoice_);
        portField_ = new ThemedSpinCtrl(panel, 1, 65535, 80);
        addRow(_("Port"), portField_);
    } else {
        endpointField_ = makeTextField(panel, wxString(), true);
        endpointField_->ChangeValue(wxString::FromUTF8(endpointText(service_)));
        parts_.textFields.push_back(endpointField_);
        addRow(_("Endpoint"), endpointField_);
    }
    // Created in both forms and merely disabled for protocols without a status, so
    // applyFieldStates can use it without a null check.
    expectedStatusField_ = new ThemedSpinCtrl(panel, 100, 599, adding ? 200 : service_.httpExpectedStatus);
    addRow(_("Expected status"), expectedStatusField_);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(grid, 1, wxEXPAND | wxALL, dipPixels(this, 10));
    panel->SetSizer(panelSizer);

    okButton_ = new ThemedButton(this, wxID_OK, _("OK"));
    auto* cancel = new ThemedButton(this, wxID_CANCEL, _("Cancel"));
    parts_.buttons = {okButton_, cancel};
    // The handler does not skip the event, so wxDialog's own handling of wxID_OK does not close
    // the dialog when a check fails.
    okButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onOk(); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { finish(wxID_CANCEL); });
    auto* footer = new wxBoxSizer(wxHORIZONTAL);
    footer->AddStretchSpacer(1);
    footer->Add(okButton_, 0, wxRIGHT, dipPixels(this, 8));
    footer->Add(cancel);
    footer->AddStretchSpacer(1);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(header, 0, wxTOP, dipPixels(this, 14));
    column->Add(panel, 1, wxEXPAND | wxTOP, dipPixels(this, 6));
    column->Add(footer, 0, wxEXPAND | wxTOP | wxBOTTOM, dipPixels(this, 16));
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(column, 1, wxEXPAND | wxLEFT | wxRIGHT, dipPixels(this, 18));
    SetSizer(outer);

    setDefaultButton(okButton_);
    applyTheme();
    outer->SetSizeHints(this);
    // SetSizeHints has just fitted the dialog to its contents; only the width is raised, to at
    // least 400 units.
    SetSize(wxSize(std::max(GetSize().x, dipPixels(this, 400)), GetSize().y));
    CentreOnScreen();
    // Has to wait until the fields exist. It sets the first state, as the choice's event comes
    // only from later picks.
    applyFieldStates();
    nameField_->SetFocus();
    // The default button takes the focus back once construction is over.
    CallAfter([this] { nameField_->SetFocus(); });
}

Protocol ServiceEditWindow::chosenProtocol() const {
    // No choice control means an existing entry, whose protocol is fixed.
    if (!protocolChoice_) return service_.protocol;
    const int selection = protocolChoice_->GetSelection();
    // Covers the -1 of a choice without a selection, which would otherwise index before the array.
    if (selection < 0 || selection >= static_cast<int>(std::size(kProtocols))) return Protocol::TCP;
    return kProtocols[selection];
}

void ServiceEditWindow::applyFieldStates() {
    const Protocol protocol = chosenProtocol();
    if (portField_) portField_->Enable(protocol != Protocol::ICMP);
    expectedStatusField_->Enable(isWebProtocol(protocol));
}

// Checks run in the order empty name, name in use, endpoint in use, and each failure returns with
// the dialog open and service_ untouched.
void ServiceEditWindow::onOk() {
    // The trimmed name is both compared and stored, so " DNS " counts as "DNS".
    const wxString name = nameField_->GetValue().Strip(wxString::both);
    if (name.empty()) {
        showWarning(this, _("No name"), _("Please give the service a name."));
        nameField_->SetFocus();
        return;
    }
    const std::vector<Service>& catalogue = registry_.catalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        // Skips the entry being edited, or keeping its name would count as a duplicate. When
        // adding, editIndex_ is negative and matches no entry.
        if (static_cast<int>(i) == editIndex_) continue;
        // The false makes the comparison ignore case: "https" clashes with "HTTPS".
        if (wxString::FromUTF8(catalogue[i].name).IsSameAs(name, false)) {
            showWarning(this, _("Name already used"),
                        wxString::Format(_("Another service in the catalogue is already called \"%s\"."), name));
            nameField_->SetFocus();
            return;
        }
    }
    // When editing, the copy carries over whatever the dialog does not offer, such as protocol and
    // port.
    Service result = service_;
    if (editIndex_ < 0) {
        const Protocol protocol = chosenProtocol();
        // ICMP has no ports and gets 0. Otherwise the field's range of 1 to 65535 fits the 16
        // bits.
        const auto port = static_cast<std::uint16_t>(protocol == Protocol::ICMP ? 0 : portField_->value());
        result = Service(std::string(name.utf8_str()), protocol, port, false, 200);
        // Needed only when adding, because editing cannot change the endpoint.
        for (const Service& entry : catalogue) {
            if (!entry.sameEndpoint(result)) continue;
            showWarning(this, _("Service already in catalogue"),
                        wxString::Format(_("The catalogue already has \"%s\" on this endpoint. Edit that entry "
                                           "instead of adding it again."),
                                         wxString::FromUTF8(serviceLabel(entry))));
            return;
        }
    } else {
        result.name = std::string(name.utf8_str());
    }
    // For other protocols the field is disabled and its value is ignored.
    if (isWebProtocol(result.protocol)) result.httpExpectedStatus = expectedStatusField_->value();
    service_ = result;
    finish(wxID_OK);
}

void ServiceEditWindow::applyTheme() {
    applyChrome();
    parts_.applyTheme();
    for (ThemedSpinCtrl* spin : {portField_, expectedStatusField_}) {
        // The port field is null when editing.
        if (spin) spin->restyle();
    }
    if (protocolChoice_) protocolChoice_->restyle();
    Refresh();
}

}  // namespace ui

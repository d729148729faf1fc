/*
 * Shows the program's settings in two columns of panels and writes them back only on OK. The
 * constructor builds the sections, fills their controls from the settings, colours them and then
 * fits the window to the wrapped texts; store goes the other way and ends the dialog. Catalogue
 * edits run at once through a callable of the opener, while export and import first end the dialog
 * and then run theirs. Labels and buttons are registered in parts_ for theming, and the other
 * controls are restyled one by one.
 */
#include "ui/settings_window.h"

#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>

#include "config/app_config.h"
#include "i18n/languages.h"
#include "storage/target_registry.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_check_box.h"
#include "ui/controls/themed_choice.h"
#include "ui/controls/themed_radio_button.h"
#include "ui/controls/themed_spin_ctrl.h"
#include "ui/dialog_parts.h"

namespace ui {
namespace {

// Sizes the label array and bounds the stored mode, which is a button's position from 0 to 2.
constexpr int kAlarmModes = 3;
constexpr double kMinimumWidth = 440;
// The explanatory texts wrap to the width the other controls give the dialog; until
// that is known, to this one.
constexpr double kFirstExplanationWidth = 240;

}  // namespace

// The count is inserted by hand after the plural form is chosen. The English singular has no
// placeholder, so Replace changes nothing there; 5 gives "5 services a host can be watched on".
wxString catalogueCountText(std::size_t services) {
    const wxString format = wxPLURAL("1 service a host can be watched on", "%zu services a host can be watched on",
                                     services);
    wxString text = format;
    text.Replace("%zu", wxString::Format("%lu", static_cast<unsigned long>(services)));
    return text;
}

SettingsWindow::SettingsWindow(wxWindow* parent, AppConfig& settings, const TargetRegistry& registry,
                               HistoryUpkeep* upkeep)
    : ThemedDialog(parent, _("Settings"), wxDEFAULT_DIALOG_STYLE),
      settings_(settings),
      registry_(registry),
      upkeep_(upkeep) {
    // Two columns of about equal height, so that the dialog fits on a screen 768
    // pixels high. Built column by column: Tab goes the same way.
    auto* left = new wxBoxSizer(wxVERTICAL);
    buildGeneral(*left);
    buildAlarmSound(*left);
    buildOutages(*left);
    buildCatalogue(*left);
    auto* right = new wxBoxSizer(wxVERTICAL);
    buildHistory(*right);
    buildHostsAndServices(*right);
    buildMetrics(*right);
    buildCertificates(*right);
    auto* column = new wxBoxSizer(wxHORIZONTAL);
    column->Add(left, 1, wxEXPAND | wxRIGHT, dipPixels(this, 18));
    column->Add(right, 1, wxEXPAND);

    auto* ok = new ThemedButton(this, wxID_OK, "OK");
    auto* cancel = new ThemedButton(this, wxID_CANCEL, _("Cancel"));
    parts_.buttons.push_back(ok);
    parts_.buttons.push_back(cancel);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->AddStretchSpacer(1);
    buttonRow->Add(ok, 0, wxRIGHT, dipPixels(this, 8));
    buttonRow->Add(cancel);
    buttonRow->AddStretchSpacer(1);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 0, wxEXPAND | wxLEFT | wxRIGHT, dipPixels(this, 18));
    outer->Add(buttonRow, 0, wxEXPAND | wxTOP | wxBOTTOM, dipPixels(this, 16));
    SetSizer(outer);

    // Bound on the dialog by id. The event is not skipped, so wxDialog does not close by itself
    // and store decides when the dialog ends.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { store(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { finish(wxID_CANCEL); }, wxID_CANCEL);

    // Filling and colouring use the controls of the sections without null checks, so both must
    // come after all the build calls.
    fillFromSettings();
    setDefaultButton(ok);
    applyColours();

    // The first fit settles the panel widths, wrapping to those widths changes the height of the
    // texts, and the second fit takes up the new height.
    fitWithMinimumWidth();
    wrapExplanations();
    fitWithMinimumWidth();
    CentreOnScreen();
}

// SetSizeHints fits the window to its contents and makes that its minimum size. The final Layout
// gives the panels their real widths, which wrapExplanations reads.
void SettingsWindow::fitWithMinimumWidth() {
    GetSizer()->SetSizeHints(this);
    const wxSize fitted = GetSize();
    SetSize(std::max(fitted.x, dipPixels(this, kMinimumWidth)), fitted.y);
    Layout();
}

void SettingsWindow::wrapExplanations() {
    const int gap = dipPixels(this, 10);
    for (const auto& [label, text] : explanations_) {
        // Wrap puts line breaks into the label itself, so the full text is restored first;
        // otherwise the breaks of the narrower first wrap would remain.
        label->SetLabel(text);
        // Leaves out the margin on both sides: with a gap of 10, a panel 300 pixels wide wraps its
        // text at 280.
        label->Wrap(label->GetParent()->GetClientSize().x - 2 * gap);
    }
}

// The first wrap keeps a long sentence from setting the width of the dialog. The unbroken text is
// stored beside the label for wrapExplanations.
wxStaticText* SettingsWindow::addExplanation(wxWindow* parent, const wxString& text) {
    wxStaticText* label = addSecondaryLabel(parent, text);
    label->Wrap(dipPixels(this, kFirstExplanationWidth));
    explanations_.emplace_back(label, text);
    return label;
}

SettingsWindow::~SettingsWindow() = default;

// The header and the panel are children of the dialog, and the panel gets an empty vertical sizer
// that the build methods fetch with GetSizer and fill.
wxPanel* SettingsWindow::addSection(wxSizer& column, const wxString& title) {
    wxStaticText* header = makeSectionHeader(this, title);
    parts_.sectionHeaders.push_back(header);
    wxPanel* panel = makeSectionPanel(this);
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    parts_.sectionPanels.push_back(panel);
    column.Add(header, 0, wxTOP, dipPixels(this, 14));
    column.Add(panel, 0, wxEXPAND | wxTOP, dipPixels(this, 6));
    return panel;
}

// Registering the label in parts_ is what lets applyColours reach it.
wxStaticText* SettingsWindow::addSecondaryLabel(wxWindow* parent, const wxString& text) {
    wxStaticText* label = makeFieldLabel(parent, text);
    parts_.fieldLabels.push_back(label);
    return label;
}

void SettingsWindow::buildGeneral(wxSizer& column) {
    wxPanel* panel = addSection(column, _("GENERAL"));
    wxSizer* box = panel->GetSizer();
    const int gap = dipPixels(this, 10);
    hideToTrayBox_ = new ThemedCheckBox(panel, _("Hide to the notification area when minimized"));
    notificationBox_ = new ThemedCheckBox(panel, _("Show a desktop notification when a host stops answering"));
    box->Add(hideToTrayBox_, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    trayNote_ = addExplanation(panel, _("This desktop has no notification area."));
    // Stays hidden, taking no room in the sizer, until setTrayAvailable reports that there is no
    // notification area.
    trayNote_->Hide();
    box->Add(trayNote_, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    box->Add(notificationBox_, 0, wxLEFT | wxRIGHT | wxTOP, gap);

    languageChoice_ = new ThemedChoice(panel);
    // This entry takes position 0, so language i stands at i + 1; fillFromSettings and store both
    // count on that shift.
    languageChoice_->Append(_("System default"));
    for (const Language& language : availableLanguages()) languageChoice_->Append(wxString::FromUTF8(language.name));
    auto* languageRow = new wxBoxSizer(wxHORIZONTAL);
    languageRow->Add(addSecondaryLabel(panel, _("Language")), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    languageRow->Add(languageChoice_, 1);
    box->Add(languageRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);

    scanPeriod_ = new ThemedSpinCtrl(panel, AppConfig::kMinScanPeriod, AppConfig::kMaxScanPeriod, settings_.scanPeriod());
    auto* periodRow = new wxBoxSizer(wxHORIZONTAL);
    periodRow->Add(addSecondaryLabel(panel, _("Scan period (seconds)")), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    periodRow->Add(scanPeriod_);
    box->Add(periodRow, 0, wxALL, gap);
}

void SettingsWindow::buildAlarmSound(wxSizer& column) {
    wxPanel* panel = addSection(column, _("ALARM SOUND"));
    wxSizer* box = panel->GetSizer();
    const int gap = dipPixels(this, 10);
    // The position of a label is the mode number that is stored, so reordering these lines would
    // change the meaning of saved settings.
    const wxString labels[kAlarmModes] = {_("Play on every detected outage"),
                                          _("Play once when the outage is first detected"),
                                          _("Play on every pass after three consecutive timeouts")};
    for (const wxString& label : labels) {
        auto* button = new ThemedRadioButton(panel, label, 0);
        alarmModeButtons_.push_back(button);
        box->Add(button, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    }
    box->AddSpacer(gap);
}

void SettingsWindow::buildCatalogue(wxSizer& column) {
    wxPanel* panel = addSection(column, _("SERVICE CATALOGUE"));
    wxSizer* box = panel->GetSizer();
    const int gap = dipPixels(this, 10);
    catalogueCount_ = addSecondaryLabel(panel, catalogueCountText(registry_.catalogue().size()));
    auto* edit = new ThemedButton(panel, wxID_ANY, _("Edit..."));
    parts_.buttons.push_back(edit);
    // The opener's editor is looked up at the click, so it can be set after construction.
    edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { editCatalogue(); });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(catalogueCount_, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    box->Add(addExplanation(panel, _("Edits to the catalogue are saved as they are made, not on OK.")), 0,
             wxEXPAND | wxALL, gap);
}

void SettingsWindow::buildHostsAndServices(wxSizer& column) {
    wxPanel* panel = addSection(column, _("HOSTS AND SERVICES"));
    wxSizer* box = panel->GetSizer();
    const int gap = dipPixels(this, 10);
    auto* exportButton = new ThemedButton(panel, wxID_ANY, _("Export..."));
    auto* importButton = new ThemedButton(panel, wxID_ANY, _("Import..."));
    parts_.buttons.push_back(exportButton);
    parts_.buttons.push_back(importButton);
    // Passes the member by reference at the click, so a callback set after construction is used.
    exportButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { finishAndRun(exportCallback_); });
    importButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { finishAndRun(importCallback_); });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(exportButton, 0, wxRIGHT, dipPixels(this, 6));
    row->Add(importButton);
    box->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    box->Add(addExplanation(panel, _("Carry the hosts and the catalogue to another machine, or keep a copy of "
                                     "them. The scan history stays here.")),
             0, wxEXPAND | wxALL, gap);
}

void SettingsWindow::setTrayAvailable(bool available) {
    trayAvailable_ = available;
    hideToTrayBox_->Enable(available);
    // Only the display is cleared: store skips this box while there is no notification area, so
    // the saved choice survives.
    if (!available) hideToTrayBox_->setValue(false);
    trayNote_->Show(!available);
    Layout();
    // Showing or hiding the note changes the height needed, so the window is fitted again.
    GetSizer()->SetSizeHints(this);
}

void SettingsWindow::fillFromSettings() {
    hideToTrayBox_->setValue(settings_.hideToTray());
    notificationBox_->setValue(settings_.osNotifications());
    // A code that matches no available language leaves entry 0, the system default.
    int languageEntry = 0;
    const std::vector<Language>& languages = availableLanguages();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].code == settings_.language()) languageEntry = static_cast<int>(i) + 1;
    }
    languageChoice_->SetSelection(languageEntry);
    scanPeriod_->setValue(settings_.scanPeriod());
    // Keeps the index below valid when the stored mode is out of range: 7 selects the last button,
    // -1 the first.
    const int mode = std::clamp(settings_.alarmMode(), 0, kAlarmModes - 1);
    alarmModeButtons_[static_cast<std::size_t>(mode)]->setValue(true);
    fillMetrics();
    fillOutages();
}

// Controls outside parts_ have to be restyled here by name, so a new one needs its own line.
void SettingsWindow::applyColours() {
    applyChrome();
    parts_.applyTheme();
    hideToTrayBox_->restyle();
    notificationBox_->restyle();
    for (ThemedRadioButton* button : alarmModeButtons_) button->restyle();
    languageChoice_->restyle();
    scanPeriod_->restyle();
    historyDays_->restyle();
    restyleMetrics();
    restyleOutages();
    certificateWarningDays_->restyle();
}

void SettingsWindow::editCatalogue() {
    if (!catalogueEditor_) return;
    // The flag is only ever raised, so a later visit without changes does not hide an earlier one.
    if (catalogueEditor_(this)) catalogueChanged_ = true;
    // The count is read again whatever the editor returned.
    catalogueCount_->SetLabel(catalogueCountText(registry_.catalogue().size()));
    if (catalogueChanged_) Layout();
}

void SettingsWindow::store() {
    const std::vector<Language>& languages = availableLanguages();
    const int entry = languageChoice_->GetSelection();
    std::string code;
    // Undoes the shift by one: entry 3 takes languages[2]. Entry 0 and the -1 of no selection
    // leave the code empty.
    if (entry >= 1 && static_cast<std::size_t>(entry) <= languages.size())
        code = languages[static_cast<std::size_t>(entry) - 1].code;
    // The language is applied, and the change flagged, only if the code really differs.
    if (code != settings_.language()) {
        settings_.setLanguage(code);
        applyLanguage(code);
        languageChanged_ = true;
    }
    // Without a notification area the box was cleared by setTrayAvailable, not by the user, so its
    // value must not overwrite the setting.
    if (trayAvailable_) settings_.setHideToTray(hideToTrayBox_->GetValue());
    settings_.setOsNotifications(notificationBox_->GetValue());
    settings_.setScanPeriod(scanPeriod_->value());
    settings_.setHistoryDays(historyDays_->value());
    storeOutages();
    settings_.setCertificateWarningDays(certificateWarningDays_->value());
    // The first checked button gives the mode; if none is checked, the stored mode stays.
    for (std::size_t mode = 0; mode < alarmModeButtons_.size(); ++mode) {
        if (alarmModeButtons_[mode]->GetValue()) {
            settings_.setAlarmMode(static_cast<int>(mode));
            break;
        }
    }
    storeMetrics();
    // Comes last, so everything is stored by the time the dialog reports OK.
    finish(wxID_OK);
}

// The dialog is ended before the callback runs. The callback is a reference to a member, so the
// dialog object must still exist after finish; one that was not set is skipped and the dialog just
// closes.
void SettingsWindow::finishAndRun(const std::function<void()>& callback) {
    // The other edits of the dialog are left unstored on purpose.
    finish(wxID_OK);
    if (callback) callback();
}

}  // namespace ui

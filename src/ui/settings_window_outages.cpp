// The OUTAGES section of the Settings dialog: which failed checks count as an outage,
// how many in a row start one, and the command run when one starts or ends.

#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "config/app_config.h"
#include "ui/controls/themed_check_box.h"
#include "ui/controls/themed_spin_ctrl.h"
#include "ui/dialog_parts.h"
#include "ui/settings_window.h"

namespace ui {

// Creates the controls that fillOutages, restyleOutages and storeOutages use without a null check,
// so it has to run before them. The refused and error boxes and the command get their stored
// values only in fillOutages.
void SettingsWindow::buildOutages(wxSizer& column) {
    wxPanel* panel = addSection(column, _("OUTAGES"));
    wxSizer* box = panel->GetSizer();
    const int gap = dipPixels(this, 10);

    // Time-outs always count; the box shows it without letting it be changed.
    timeoutBox_ = new ThemedCheckBox(panel, _("time-out"));
    timeoutBox_->setValue(true);
    timeoutBox_->Enable(false);
    refusedBox_ = new ThemedCheckBox(panel, _("refused"));
    errorBox_ = new ThemedCheckBox(panel, _("error"));
    auto* countRow = new wxBoxSizer(wxHORIZONTAL);
    countRow->Add(addSecondaryLabel(panel, _("Count as outage:")), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    // The order in this list is the order of the boxes from left to right.
    for (ThemedCheckBox* check : {timeoutBox_, refusedBox_, errorBox_})
        countRow->Add(check, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    box->Add(countRow, 0, wxLEFT | wxRIGHT | wxTOP, gap);

    // The limits come from AppConfig, and the starting value is set again by fillOutages.
    confirmAfter_ = new ThemedSpinCtrl(panel, AppConfig::kMinConfirmAfter, AppConfig::kMaxConfirmAfter,
                                       settings_.confirmAfter());
    auto* confirmRow = new wxBoxSizer(wxHORIZONTAL);
    confirmRow->Add(addSecondaryLabel(panel, _("Confirm after")), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    confirmRow->Add(confirmAfter_, 0, wxALIGN_CENTER_VERTICAL);
    confirmRow->Add(addSecondaryLabel(panel, _("failed checks in a row")), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, gap);
    box->Add(confirmRow, 0, wxLEFT | wxRIGHT | wxTOP, gap);

    box->Add(addSecondaryLabel(panel, _("Run a command on outage and recovery")), 0, wxLEFT | wxRIGHT | wxTOP, gap);
    // The $ names are literal text in the example, meant for the shell to expand; nothing is
    // substituted here.
    alertCommandField_ = makeTextField(panel, _("for example: notify-send \"$SKERRYWATCH_HOST\" \"$SKERRYWATCH_EVENT\""));
    // Registered with the dialog's shared parts; restyleOutages does not touch this field itself.
    parts_.textFields.push_back(alertCommandField_);
    box->Add(alertCommandField_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    box->Add(addExplanation(panel, _("It runs through /bin/sh with the event in SKERRYWATCH_EVENT, SKERRYWATCH_HOST, "
                                     "SKERRYWATCH_SERVICE and the other variables the help lists; empty runs nothing.")),
             0, wxEXPAND | wxALL, gap);
}

// The time-out box is left out because it has no setting behind it: buildOutages ticks it for
// good.
void SettingsWindow::fillOutages() {
    refusedBox_->setValue(settings_.outageOnRefused());
    errorBox_->setValue(settings_.outageOnError());
    confirmAfter_->setValue(settings_.confirmAfter());
    // ChangeValue sends no text event, unlike SetValue, so filling the field is not taken for
    // typing.
    alertCommandField_->ChangeValue(wxString::FromUTF8(settings_.alertCommand()));
}

void SettingsWindow::restyleOutages() {
    // The time-out box is disabled but still visible, so it has to follow a theme change like the
    // others.
    for (ThemedCheckBox* box : {timeoutBox_, refusedBox_, errorBox_}) box->restyle();
    confirmAfter_->restyle();
}

// The counterpart of fillOutages: a control added to one needs its line in the other, or its value
// is lost on storing or not shown on opening.
void SettingsWindow::storeOutages() {
    settings_.setOutageOnRefused(refusedBox_->GetValue());
    settings_.setOutageOnError(errorBox_->GetValue());
    settings_.setConfirmAfter(confirmAfter_->value());
    // Converted to UTF-8, the encoding fillOutages reads it back from. The text is stored as
    // typed, without trimming.
    settings_.setAlertCommand(alertCommandField_->GetValue().utf8_string());
}

}  // namespace ui

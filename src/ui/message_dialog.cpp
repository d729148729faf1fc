/*
 * Builds a modal message box and the four calls that open one. showInfo, showWarning, showError
 * and askYesNo each pick a MessageKind and go through showMessage, which blocks in ShowModal; only
 * askYesNo looks at the result. The constructor does the remaining work: it lays icon and text
 * side by side, puts the buttons below them, and then sets the default button, chrome, size and
 * position in that order.
 */
#include "ui/message_dialog.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <cmath>

#include "appearance/dip_scale.h"
#include "appearance/theme_registry.h"
#include "ui/controls/message_icon.h"
#include "ui/controls/themed_button.h"

namespace ui {
namespace {

// Sizer borders and wrap widths are whole pixels, so the scaled length is rounded to the nearest
// one instead of truncated: 12.5 becomes 13.
int dipLength(const wxWindow* window, double length) {
    return static_cast<int>(std::lround(appearance::dip(window, length)));
}

// The dialog lives on the stack, so it is destroyed on return, after its result has been read.
int showMessage(wxWindow* parent, const wxString& title, const wxString& message, MessageKind kind) {
    MessageDialog dialog(parent, title, message, kind);
    return dialog.ShowModal();
}

}  // namespace

MessageDialog::MessageDialog(wxWindow* parent, const wxString& title, const wxString& message, MessageKind kind)
    : ThemedDialog(parent, title, wxDEFAULT_DIALOG_STYLE) {
    const appearance::Theme& theme = appearance::themeForPainting();
    SetBackgroundColour(theme.DialogBackground());

    auto* icon = new wxStaticBitmap(
        this, wxID_ANY, messageIconBitmap(kind, theme.DialogBackground(), appearance::dipScale(this)),
        wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    // A static text takes "&" as a mnemonic marker; host names and paths may hold one.
    auto* text = new wxStaticText(this, wxID_ANY, wxControl::EscapeMnemonics(message), wxDefaultPosition,
                                  wxDefaultSize, 0, "staticText");
    text->SetForegroundColour(theme.Text());
    // Wrapping fixes the height of the text, so it has to come before SetSizeHints measures the
    // sizers.
    text->Wrap(dipLength(this, 320));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(icon, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, dipLength(this, 10));
    row->Add(text, 1, wxALIGN_CENTER_VERTICAL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    ThemedButton* defaultChoice = nullptr;
    if (kind == MessageKind::Question) {
        auto* yes = new ThemedButton(this, wxID_YES, _("Yes"));
        auto* no = new ThemedButton(this, wxID_NO, _("No"));
        buttons->Add(yes, 0, wxRIGHT, dipLength(this, 8));
        buttons->Add(no);
        // A question hands No to setDefaultButton, the choice for which askYesNo returns false.
        defaultChoice = no;
    } else {
        defaultChoice = new ThemedButton(this, wxID_OK, _("OK"));
        buttons->Add(defaultChoice);
    }
    // All three ids are bound whatever the kind; an id without a button here simply gets no click
    // from one.
    for (int id : {wxID_YES, wxID_NO, wxID_OK})
        Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { finish(id); }, id);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND | wxTOP, dipLength(this, 18));
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, dipLength(this, 18));
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(column, 1, wxEXPAND | wxLEFT | wxRIGHT, dipLength(this, 20));
    SetSizer(outer);

    setDefaultButton(defaultChoice);
    applyChrome();
    // Fits the dialog to its sizers and makes that its smallest size. Centring comes after it
    // because it depends on the final size.
    outer->SetSizeHints(this);
    CentreOnScreen();
}

void showInfo(wxWindow* parent, const wxString& title, const wxString& message) {
    showMessage(parent, title, message, MessageKind::Information);
}

void showWarning(wxWindow* parent, const wxString& title, const wxString& message) {
    showMessage(parent, title, message, MessageKind::Warning);
}

void showError(wxWindow* parent, const wxString& title, const wxString& message) {
    showMessage(parent, title, message, MessageKind::Error);
}

bool askYesNo(wxWindow* parent, const wxString& title, const wxString& message) {
    return showMessage(parent, title, message, MessageKind::Question) == wxID_YES;
}

}  // namespace ui

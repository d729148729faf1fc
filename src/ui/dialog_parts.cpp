/*
 * Creates the plain widgets of a form and colours them from the current theme. The make functions
 * set font, border and size but no colours; these come when applyTheme runs over the lists of a
 * FormParts, so a form fills the lists first and calls it again when the theme changes. The lists
 * hold bare pointers, so the windows in them must still exist at each call.
 */
#include "ui/dialog_parts.h"

#include <algorithm>
#include <cmath>

#include "appearance/dip_scale.h"
#include "appearance/fonts.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/controls/text_field_style.h"

namespace ui {
namespace {

constexpr double kFieldHeight = 28;

}  // namespace

int dipPixels(const wxWindow* window, double length) {
    return static_cast<int>(std::lround(appearance::dip(window, length)));
}

wxStaticText* makeSectionHeader(wxWindow* parent, const wxString& text) {
    auto* header = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    header->SetFont(appearance::headlineFont(8, 700));
    return header;
}

wxPanel* makeSectionPanel(wxWindow* parent) {
    return new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
}

wxStaticText* makeFieldLabel(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
}

wxTextCtrl* makeTextField(wxWindow* parent, const wxString& hint, bool readOnly) {
    auto* field = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxBORDER_NONE | (readOnly ? wxTE_READONLY : 0), wxDefaultValidator, "text");
    // An empty hint means none was asked for, and the field then keeps its default width.
    if (!hint.empty()) field->SetHint(hint);
    // As tall as the spin and choice fields beside it; the toolkit centres the text.
    field->SetMinSize(wxSize(-1, std::max(field->GetBestSize().y, dipPixels(parent, kFieldHeight))));
    // Must follow the minimum height above: that call sets the minimum width to -1 and would undo
    // the width set here.
    if (!hint.empty()) fitHintWidth(*field, hint, kTextFieldMargins);
    return field;
}

void fitHintWidth(wxWindow& field, const wxString& hint, double trailing) {
    // Measured in the field's current font, so a different font has to be set before this call.
    const int width = field.GetTextExtent(hint).x + dipPixels(&field, trailing);
    // The larger width wins and the height stays: a minimum of 150 with a hint needing 120 stays
    // 150, and an unset one of -1 becomes 120.
    field.SetMinSize(wxSize(std::max(field.GetMinSize().x, width), field.GetMinSize().y));
}

void FormParts::applyTheme() const {
    const appearance::Theme& theme = appearance::themeForPainting();
    for (wxWindow* panel : sectionPanels) panel->SetBackgroundColour(theme.Surface());
    for (wxWindow* header : sectionHeaders) header->SetForegroundColour(appearance::EffectiveAccent());
    for (wxWindow* label : fieldLabels) label->SetForegroundColour(theme.MutedText());
    for (wxTextCtrl* field : textFields) {
        field->SetBackgroundColour(theme.Field());
        field->SetForegroundColour(theme.Text());
        styleTextField(*field, theme.Selection(), theme.Text());
        field->Refresh();
    }
    for (wxWindow* button : buttons) button->Refresh();
}

}  // namespace ui

#pragma once

#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/textctrl.h>

#include <vector>

// The building blocks the form dialogs share: section headers above Surface panels,
// field labels and borderless text fields, and their colours from the current theme.
namespace ui {

// A device-independent length in whole physical pixels for the window.
int dipPixels(const wxWindow* window, double length);

// The headline font at 8 points, bold.
wxStaticText* makeSectionHeader(wxWindow* parent, const wxString& text);
// A borderless panel with tab traversal.
wxPanel* makeSectionPanel(wxWindow* parent);
wxStaticText* makeFieldLabel(wxWindow* parent, const wxString& text);
// A single-line field without border; the hint shows while it is empty.
wxTextCtrl* makeTextField(wxWindow* parent, const wxString& hint = wxString(), bool readOnly = false);
// Raises the field's minimum width so that its hint shows whole, with `trailing` DIP
// beside it for the field's inner margins (and a drop-down's arrow).
void fitHintWidth(wxWindow& field, const wxString& hint, double trailing);
// Inner margins of a text field, and those with the arrow of a drop-down choice.
inline constexpr double kTextFieldMargins = 12;
inline constexpr double kChoiceMargins = 44;

// The windows of a form, grouped by how the theme colours them.
struct FormParts {
    std::vector<wxWindow*> sectionPanels;
    std::vector<wxWindow*> sectionHeaders;
    std::vector<wxWindow*> fieldLabels;
    std::vector<wxTextCtrl*> textFields;
    std::vector<wxWindow*> buttons;

    // Panels on Surface, headers in the accent, labels muted, fields on Field;
    // buttons repainted.
    void applyTheme() const;
};

}  // namespace ui

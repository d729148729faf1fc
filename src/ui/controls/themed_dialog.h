#pragma once

#include <wx/dialog.h>

namespace ui {

class ThemedButton;

// The base of every dialog: Enter clicks the focused themed button or else the default
// button, Escape cancels, and the dialog takes its colours from the current theme.
class ThemedDialog : public wxDialog {
public:
    ThemedDialog(wxWindow* parent, const wxString& title, long style = wxDEFAULT_DIALOG_STYLE);
    ~ThemedDialog() override;

    // The button Enter clicks when no themed button has the focus; it gets the
    // default look and the focus.
    void setDefaultButton(ThemedButton* button);
    ThemedButton* defaultButton() const { return defaultButton_; }

    // Background, text and title bar from the current theme, then a full repaint.
    void applyChrome();

protected:
    // Ends the dialog with the code, modal or not.
    void finish(int returnCode);

private:
    void onCharHook(wxKeyEvent& event);

    ThemedButton* defaultButton_ = nullptr;
};

}  // namespace ui

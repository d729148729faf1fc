#pragma once

#include "ui/controls/message_icon_geometry.h"
#include "ui/controls/themed_dialog.h"

namespace ui {

// The program's message box: a themed dialog with a drawn icon, the message and OK,
// or Yes and No for a question.
class MessageDialog : public ThemedDialog {
public:
    MessageDialog(wxWindow* parent, const wxString& title, const wxString& message, MessageKind kind);
};

// Each shows its dialog modally and destroys it afterwards; the parent may be null.
void showInfo(wxWindow* parent, const wxString& title, const wxString& message);
void showWarning(wxWindow* parent, const wxString& title, const wxString& message);
void showError(wxWindow* parent, const wxString& title, const wxString& message);

// True only when the user answered Yes; No, Escape and the close box give false.
bool askYesNo(wxWindow* parent, const wxString& title, const wxString& message);

}  // namespace ui

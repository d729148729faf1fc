#include "ui/controls/themed_dialog.h"

#include "appearance/theme_registry.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/window_chrome.h"

namespace ui {

ThemedDialog::ThemedDialog(wxWindow* parent, const wxString& title, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style, "dialog") {
    Bind(wxEVT_CHAR_HOOK, &ThemedDialog::onCharHook, this);
#ifdef __WXGTK__
    // Shown at once, not after the window manager has told the size of its frame: a
    // window shown that late is placed by the manager (top left under openbox), not
    // where it was centred. The toolkit waits whenever it knows no frame size for
    // windows of this kind, as after such a window was hidden and deleted later.
    m_deferShow = false;
#endif
}

ThemedDialog::~ThemedDialog() = default;

void ThemedDialog::setDefaultButton(ThemedButton* button) {
    defaultButton_ = button;
    if (!button) return;
    button->setPrimary(true);
    button->SetFocus();
    // Later steps of a dialog's construction may move the focus; take it back after.
    CallAfter([this] {
        if (defaultButton_) defaultButton_->SetFocus();
    });
}

void ThemedDialog::applyChrome() {
    const appearance::Theme& theme = appearance::themeForPainting();
    SetBackgroundColour(theme.DialogBackground());
    SetForegroundColour(theme.Text());
    applyTitleBarColours(*this, theme.IsDark(), theme.DialogBackground(), theme.Text(), theme.DialogBackground());
    Refresh(true);
}

void ThemedDialog::finish(int returnCode) {
    SetReturnCode(returnCode);
    EndDialog(returnCode);
}

void ThemedDialog::onCharHook(wxKeyEvent& event) {
    // Without a focus (its window was just disabled) the keys still belong to the dialog
    // they were pressed in.
    wxWindow* focus = FindFocus();
    wxWindow* origin = focus ? focus : dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!origin || wxGetTopLevelParent(origin) != this) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: {
            ThemedButton* target = dynamic_cast<ThemedButton*>(focus);
            if (!target) target = defaultButton_;
            if (!target || !target->IsEnabled()) {
                event.Skip();
                return;
            }
            target->click();
            return;
        }
        case WXK_ESCAPE:
            finish(wxID_CANCEL);
            return;
        default:
            event.Skip();
    }
}

}  // namespace ui

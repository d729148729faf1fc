/*
 * Catches Escape through the popup's char hook and consumes it, while other keys are skipped on to
 * their usual handling.
 */
#include "ui/popup_escape.h"

#include <wx/event.h>
#include <wx/window.h>

namespace ui {

void dismissOnEscape(wxWindow& popup, std::function<void()> dismiss) {
    popup.Bind(wxEVT_CHAR_HOOK, [dismiss = std::move(dismiss)](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) dismiss();
        else event.Skip();
    });
}

}  // namespace ui

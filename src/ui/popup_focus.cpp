#include "ui/popup_focus.h"

#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

namespace ui {
namespace {

// The controls below `window` that take the focus from the keyboard, in the order
// they were made; a window with children stands for them.
void collectTabStops(wxWindow& window, std::vector<wxWindow*>& stops) {
    for (wxWindow* child : window.GetChildren()) {
        if (!child->IsShown() || !child->IsEnabled()) continue;
        if (!child->GetChildren().empty() && !child->IsTopLevel()) collectTabStops(*child, stops);
        else if (child->CanAcceptFocusFromKeyboard()) stops.push_back(child);
    }
}

}  // namespace

void keepFocusWithinPopup(wxWindow& popup) {
    popup.Bind(wxEVT_CHAR_HOOK, [&popup](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_TAB || event.ControlDown() || event.AltDown()) {
            event.Skip();
            return;
        }
        std::vector<wxWindow*> stops;
        collectTabStops(popup, stops);
        if (stops.empty()) return;
        wxWindow* focus = wxWindow::FindFocus();
        const auto at = std::find_if(stops.begin(), stops.end(), [focus](wxWindow* stop) {
            return focus && (stop == focus || stop->IsDescendant(focus));
        });
        const std::size_t count = stops.size();
        const bool backwards = event.ShiftDown();
        std::size_t next = backwards ? count - 1 : 0;
        if (at != stops.end()) {
            const auto index = static_cast<std::size_t>(at - stops.begin());
            next = backwards ? (index + count - 1) % count : (index + 1) % count;
        }
        stops[next]->SetFocus();
        // Inside a popup the toolkit may not report the change; both marks are redrawn.
        if (at != stops.end()) (*at)->Refresh();
        stops[next]->Refresh();
    });
    wxWeakRef<wxWindow> opener(wxWindow::FindFocus());
    popup.Bind(wxEVT_SHOW, [opener](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() && opener) opener->SetFocus();
    });
}

}  // namespace ui

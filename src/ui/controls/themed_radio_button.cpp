/*
 * Keeps buttons of one parent and group exclusive without a group object: the button being
 * selected walks its parent's children and switches the others off. Presses and the keyboard go
 * through select, which sends wxEVT_RADIOBUTTON, while setValue changes the same state silently.
 */
#include "ui/controls/themed_radio_button.h"

#include "appearance/theme_registry.h"
#include "ui/controls/hover_tracking.h"
#include "ui/controls/keyboard_press.h"
#include "ui/controls/toggle_painting.h"

namespace ui {
namespace {

constexpr long kToggleStyle = wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE;

}  // namespace

ThemedRadioButton::ThemedRadioButton(wxWindow* parent, const wxString& label, int group)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kToggleStyle, "panel"),
      label_(label),
      group_(group) {
    prepareToggle(*this, label_);
    Bind(wxEVT_PAINT, &ThemedRadioButton::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ThemedRadioButton::onLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &ThemedRadioButton::onLeftDown, this);
    trackHover(*this, hovered_);
    bindKeyboardPress(*this, [this] { select(); }, false);
}

ThemedRadioButton::~ThemedRadioButton() = default;

void ThemedRadioButton::setValue(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    // Only selecting touches the siblings, so setValue(false) can leave a group with nothing
    // selected.
    if (selected_) deselectSiblings();
    Refresh();
}

void ThemedRadioButton::restyle() {
    SetBackgroundColour(appearance::themeForPainting().Surface());
    Refresh();
}

void ThemedRadioButton::deselectSiblings() {
    if (!GetParent()) return;
    for (wxWindow* child : GetParent()->GetChildren()) {
        auto* sibling = dynamic_cast<ThemedRadioButton*>(child);
        if (!sibling || sibling == this || sibling->group_ != group_ || !sibling->selected_) continue;
        // The flag is written directly, so the button that loses its selection sends no event.
        sibling->selected_ = false;
        sibling->Refresh();
    }
}

void ThemedRadioButton::onPaint(wxPaintEvent&) {
    paintToggle(*this, label_, selected_, hovered_, drawThemedRadioButton);
}

void ThemedRadioButton::onLeftDown(wxMouseEvent&) { select(); }

void ThemedRadioButton::select() {
    // Pressing the selected button neither clears it nor repeats the event.
    if (selected_) return;
    selected_ = true;
    // The siblings are cleared before the event goes out, so a handler that reads the group finds
    // one button selected.
    deselectSiblings();
    Refresh();
    wxCommandEvent event(wxEVT_RADIOBUTTON, GetId());
    event.SetEventObject(this);
    event.SetInt(1);
    GetEventHandler()->ProcessEvent(event);
}

}  // namespace ui

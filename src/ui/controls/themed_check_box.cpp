/*
 * Keeps a checked and a hovered flag and paints both through the shared toggle painter. Mouse
 * presses and the keyboard press all end in toggle(), which flips the flag, repaints and then
 * sends the event.
 */
#include "ui/controls/themed_check_box.h"

#include "appearance/theme_registry.h"
#include "ui/controls/hover_tracking.h"
#include "ui/controls/keyboard_press.h"
#include "ui/controls/toggle_painting.h"

namespace ui {
namespace {

constexpr long kToggleStyle = wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE;

}  // namespace

ThemedCheckBox::ThemedCheckBox(wxWindow* parent, const wxString& label)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kToggleStyle, "panel"), label_(label) {
    prepareToggle(*this, label_);
    Bind(wxEVT_PAINT, &ThemedCheckBox::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ThemedCheckBox::onLeftDown, this);
    // The second of two quick presses arrives as a double click; without this it would be lost and
    // the box would stay as the first press left it.
    Bind(wxEVT_LEFT_DCLICK, &ThemedCheckBox::onLeftDown, this);
    trackHover(*this, hovered_);
    bindKeyboardPress(*this, [this] { toggle(); }, false);
}

ThemedCheckBox::~ThemedCheckBox() = default;

void ThemedCheckBox::setValue(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    Refresh();
}

void ThemedCheckBox::restyle() {
    SetBackgroundColour(appearance::themeForPainting().Surface());
    Refresh();
}

void ThemedCheckBox::onPaint(wxPaintEvent&) { paintToggle(*this, label_, checked_, hovered_, drawThemedCheckBox); }

void ThemedCheckBox::onLeftDown(wxMouseEvent&) { toggle(); }

void ThemedCheckBox::toggle() {
    // Flipped before the event goes out, so a handler that calls GetValue sees the new state.
    checked_ = !checked_;
    Refresh();
    wxCommandEvent event(wxEVT_CHECKBOX, GetId());
    event.SetEventObject(this);
    event.SetInt(checked_ ? 1 : 0);
    GetEventHandler()->ProcessEvent(event);
}

}  // namespace ui

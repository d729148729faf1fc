/*
 * Puts the theme's colours on an owner-drawn combo box by supplying its arrow bitmap, its face and
 * its list rows. restyle() sets the field colours and rebuilds the arrow, which is also rebuilt
 * when the control's height changes. onPaint draws the face in layers: field, arrow, current item,
 * focus mark. The list rows go through the OnDraw overrides, which read the theme at each call and
 * so need no stored colours.
 */
#include "ui/controls/themed_choice.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "appearance/dip_scale.h"
#include "appearance/theme_registry.h"
#include "ui/controls/focus_mark.h"
#include "ui/controls/keyboard_press.h"
#include "ui/controls/widget_paint.h"

namespace ui {

namespace {

constexpr int kItemHeight = 22;
constexpr int kTextInset = 6;
constexpr int kArrowWidth = 22;
constexpr int kArrowHeight = 20;

// The drop-down arrow: a chevron in the text colour on the field colour. The combo box
// sizes its button to the bitmap and shows the parent's colour around it, so the bitmap
// is at least as tall as the control.
wxBitmap arrowBitmap(double scale, int controlHeight, const wxColour& background, const wxColour& ink) {
    const int width = static_cast<int>(std::lround(kArrowWidth * scale));
    // At scale 1.5 the arrow is 33 wide and at least 30 high; in a control 40 high the bitmap
    // becomes 40 high.
    const int height = std::max(static_cast<int>(std::lround(kArrowHeight * scale)), controlHeight);
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    // The graphics context lives only inside this block, so its drawing is finished before the
    // bitmap is taken out of the DC.
    if (auto gc = beginWidgetPaint(dc, background)) {
        const wxGraphicsPen pen = gc->CreatePen(wxGraphicsPenInfo(ink, truncatedPenWidth(20 * scale / 11)));
        strokeChevron(*gc, choiceArrow(scale, height), pen);
    }
    // A bitmap has to be deselected from its memory DC before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

ThemedChoice::ThemedChoice(wxWindow* parent, bool editable)
    : wxOwnerDrawnComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxBORDER_NONE | (editable ? 0 : wxCB_READONLY), wxDefaultValidator, "comboBox") {
    restyle();
    Bind(wxEVT_PAINT, &ThemedChoice::onPaint, this);
    redrawOnFocusChange(*this, *this);
    // In an editable choice the focus sits in the inner text field, so its focus changes must
    // redraw this control as well. A read-only choice has no such field.
    if (wxTextCtrl* field = GetTextCtrl()) redrawOnFocusChange(*field, *this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // The bitmap depends on the height alone, so a change of width keeps the present one.
        if (GetClientSize().y != arrowHeight_) updateArrow();
        event.Skip();
    });
}

ThemedChoice::~ThemedChoice() = default;

void ThemedChoice::restyle() {
    const auto& theme = appearance::themeForPainting();
    SetBackgroundColour(theme.Field());
    SetForegroundColour(theme.Text());
    if (wxTextCtrl* field = GetTextCtrl()) {
        field->SetBackgroundColour(theme.Field());
        field->SetForegroundColour(theme.Text());
    }
    updateArrow();
    Refresh();
}

void ThemedChoice::updateArrow() {
    const auto& theme = appearance::themeForPainting();
    // Stored before the bitmap is set, so a size event raised by that call finds the height up to
    // date and does not rebuild the arrow again.
    arrowHeight_ = GetClientSize().y;
    SetButtonBitmaps(arrowBitmap(appearance::dipScale(this), arrowHeight_, theme.Field(), theme.Text()), false);
}

// Painted here rather than by the combo box, which fills the focused face with the
// system's selection colour and leaves the strips around an editable text field
// unpainted; the focus mark goes over the arrow too.
void ThemedChoice::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(appearance::themeForPainting().Field()));
    dc.Clear();
    DrawButton(dc, m_btnArea);
    wxComboPopup* popup = GetPopupControl();
    // An editable choice shows its text in a child window that paints itself; only the read-only
    // face needs the popup to draw the current item, clipped to the text area so that long text
    // stays off the arrow.
    if (!GetTextCtrl() && popup) {
        dc.SetFont(GetFont());
        dc.SetClippingRegion(m_tcArea);
        popup->PaintComboControl(dc, m_tcArea);
        dc.DestroyClippingRegion();
    }
    const wxWindow* focus = FindFocus();
    // While the list is open the mark is left off, even though the focus may still be here.
    const bool focused = focus && (focus == this || focus == GetTextCtrl()) && !IsPopupShown();
    if (!focused) return;
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc) return;
    const wxSize size = GetClientSize();
    strokeFocusMark(*gc, 0, 0, size.x, size.y, 0, appearance::dipScale(this));
}

void ThemedChoice::PrepareBackground(wxDC& dc, const wxRect& rect, int flags) const {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(appearance::themeForPainting().Field()));
    dc.DrawRectangle(rect);
    wxOwnerDrawnComboBox::PrepareBackground(dc, rect, flags);
}

void ThemedChoice::OnDrawBackground(wxDC& dc, const wxRect& rect, int, int flags) const {
    const auto& theme = appearance::themeForPainting();
    // The selected flag can also be set for the closed control's face; only rows in the open list
    // take the selection colour.
    const bool selectedInPopup = (flags & wxODCB_PAINTING_SELECTED) && !(flags & wxODCB_PAINTING_CONTROL);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(selectedInPopup ? theme.Selection() : theme.Field()));
    dc.DrawRectangle(rect);
}

void ThemedChoice::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int) const {
    // With nothing chosen there is no string to fetch, and the face stays empty.
    if (item == wxNOT_FOUND) return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(appearance::themeForPainting().Text());
    const int x = rect.x + static_cast<int>(appearance::dip(this, kTextInset));
    dc.DrawText(GetString(static_cast<unsigned>(item)), x, rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

wxCoord ThemedChoice::OnMeasureItem(size_t) const { return static_cast<wxCoord>(appearance::dip(this, kItemHeight)); }

}  // namespace ui

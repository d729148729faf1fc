/*
 * Shows rows of main and secondary text with a scroll bar of its own, and turns mouse, wheel and
 * key input into scrolling and selection. The state is the items, the selected and hovered rows
 * (-1 for none) and a scroll offset in pixels. Handlers take a ListBoxGeometry snapshot of it for
 * hit tests and offsets, then store the result and repaint. Choices by the user go through
 * choose(), which sends the list-box event; changes by the program send none.
 */
#include "ui/controls/themed_list_box.h"

#include <wx/dcbuffer.h>

#include <algorithm>
#include <optional>

#include "appearance/colour_math.h"
#include "appearance/dip_scale.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/controls/control_keys.h"
#include "ui/controls/focus_mark.h"
#include "ui/controls/keyboard_press.h"
#include "ui/controls/widget_paint.h"

namespace ui {

namespace {

constexpr int kRowHeight = 24;
constexpr int kBarWidth = 10;
constexpr int kTextInset = 8;
constexpr int kThumbInset = 2;

int scaled(const wxWindow* window, int length) {
    return static_cast<int>(appearance::dip(window, length));
}

}  // namespace

ThemedListBox::ThemedListBox(wxWindow* parent, int visibleRows)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
              "panel") {
    // wxAutoBufferedPaintDC in onPaint needs this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Five visible rows at scale 1 ask for a height of 120; -1 leaves the width open.
    SetMinSize(wxSize(-1, visibleRows * scaled(this, kRowHeight)));
    SetBackgroundColour(appearance::themeForPainting().Field());
    Bind(wxEVT_PAINT, &ThemedListBox::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ThemedListBox::onLeftDown, this);
    // A quick second press arrives as a double click; it is a press all the same.
    Bind(wxEVT_LEFT_DCLICK, &ThemedListBox::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ThemedListBox::onLeftUp, this);
    Bind(wxEVT_MOTION, &ThemedListBox::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &ThemedListBox::onLeave, this);
    Bind(wxEVT_MOUSEWHEEL, &ThemedListBox::onWheel, this);
    Bind(wxEVT_SIZE, &ThemedListBox::onSize, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ThemedListBox::onCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &ThemedListBox::onKeyDown, this);
    redrawOnFocusChange(*this, *this);
}

ThemedListBox::~ThemedListBox() {
    // wxWidgets must not be left with a destroyed window holding the mouse capture, as in the
    // middle of a thumb drag.
    if (HasCapture()) ReleaseMouse();
}

ListBoxGeometry ThemedListBox::geometry() const {
    const wxSize size = GetClientSize();
    // Built afresh at each call, so it matches the present rows, size and scale. A copy kept
    // across a change of these is out of date.
    return ListBoxGeometry{count(), size.x, size.y, offset_, scaled(this, kRowHeight), scaled(this, kBarWidth)};
}

void ThemedListBox::append(const wxString& text, const wxString& secondaryText) {
    items_.emplace_back(text, secondaryText);
    Refresh();
}

void ThemedListBox::clear() {
    items_.clear();
    selection_ = -1;
    hoveredRow_ = -1;
    offset_ = 0;
    Refresh();
}

void ThemedListBox::deleteRow(int index) {
    if (index < 0 || index >= count()) return;
    items_.erase(items_.begin() + index);
    // A row removed above the selection moves the selected row up; it stays selected.
    if (selection_ != -1 && index < selection_) --selection_;
    // When the selected last row is removed, the new last row is selected: of three rows, removing
    // row 2 selects row 1. Removing the only row gives -1, no selection.
    if (selection_ != -1 && selection_ >= count()) selection_ = count() - 1;
    // Other rows may now lie under the pointer; the next motion finds the right one.
    hoveredRow_ = -1;
    // A shorter list may end above the old offset, so it is clamped again once the row is gone.
    offset_ = geometry().clampOffset(offset_);
    Refresh();
}

void ThemedListBox::setSelection(int index) {
    const int wanted = index >= 0 && index < count() ? index : -1;
    // A row picked by the program, such as one just added at the end, is brought into view.
    setOffset(geometry().offsetShowing(wanted));
    // Checked only after the scrolling, so selecting the same row again still brings it into view.
    if (wanted == selection_) return;
    selection_ = wanted;
    Refresh();
}

void ThemedListBox::restyle() {
    SetBackgroundColour(appearance::themeForPainting().Field());
    Refresh();
}

void ThemedListBox::setOffset(int offset) {
    const int clamped = geometry().clampOffset(offset);
    // Scrolling on at either end changes nothing and costs no repaint.
    if (clamped == offset_) return;
    offset_ = clamped;
    Refresh();
}

void ThemedListBox::onPaint(wxPaintEvent&) {
    const auto& theme = appearance::themeForPainting();
    wxAutoBufferedPaintDC dc(this);
    const wxColour field = theme.Field();
    auto gc = beginWidgetPaint(dc, field);
    if (!gc) return;
    const ListBoxGeometry layout = geometry();
    const int rowHeight = layout.rowHeight;
    const int usable = layout.usableWidth();
    const int inset = scaled(this, kTextInset);
    gc->SetPen(*wxTRANSPARENT_PEN);
    const wxGraphicsFont mainFont = gc->CreateFont(GetFont(), theme.Text());
    const wxGraphicsFont secondaryFont = gc->CreateFont(GetFont(), theme.MutedText());
    // Starts at the first row that is at least partly visible: with rows 24 high and an offset of
    // 60 that is row 2, drawn at y -12. A row height of 0 skips the loop instead of dividing by
    // it.
    for (int i = rowHeight > 0 ? offset_ / rowHeight : count(); i < count(); ++i) {
        const int y = i * rowHeight - offset_;
        if (y >= layout.clientHeight) break;
        // The selection colour wins over the hover colour when a row has both.
        const wxColour rowColour = i == selection_    ? theme.Selection()
                                   : i == hoveredRow_ ? theme.Hover()
                                                      : field;
        gc->SetBrush(wxBrush(rowColour));
        gc->DrawRectangle(0, y, usable, rowHeight);

        const auto& [text, secondary] = items_[static_cast<std::size_t>(i)];
        double width = 0, height = 0;
        gc->SetFont(mainFont);
        gc->GetTextExtent(text, &width, &height);
        gc->DrawText(text, inset, y + (rowHeight - height) / 2);
        if (!secondary.empty()) {
            gc->SetFont(secondaryFont);
            gc->GetTextExtent(secondary, &width, &height);
            // Set against the right edge of the room beside the bar; width was measured again
            // above for this text.
            gc->DrawText(secondary, usable - width - inset, y + (rowHeight - height) / 2);
        }
    }

    if (HasFocus()) {
        // Around the selected row, or the whole list while none is.
        const bool rowShown = selection_ != -1;
        strokeFocusMark(*gc, 0, rowShown ? selection_ * rowHeight - offset_ : 0, usable,
                        rowShown ? rowHeight : layout.clientHeight, 0, appearance::dipScale(this));
    }

    const auto thumb = layout.thumb();
    // Without a thumb the painting ends here, so whatever must show in every list has to be drawn
    // before this.
    if (!thumb || thumb->height <= 0) return;
    const wxColour thumbColour = thumbHovered_ || dragging_ ? appearance::EffectiveAccent()
                                                           : appearance::mixColour(field, theme.MutedText(), 0.55);
    const double g = scaled(this, kThumbInset);
    const double w = thumb->width - 2 * g;
    gc->SetBrush(wxBrush(thumbColour));
    // The height is kept to at least the width, so the ends stay round: a thumb 10 wide with
    // insets of 2 is drawn 6 wide with a radius of 3.
    gc->DrawRoundedRectangle(thumb->x + g, thumb->y + g, w, std::max(thumb->height - 2 * g, w), w / 2);
}

void ThemedListBox::onLeftDown(wxMouseEvent& event) {
    const ListBoxGeometry layout = geometry();
    const wxPoint at = event.GetPosition();
    if (layout.inTrack(at.x, at.y)) {
        if (layout.onThumb(at.x, at.y)) {
            dragging_ = true;
            // The distance from the thumb's top to the pointer. onMotion passes it back, so the
            // thumb keeps its place under the pointer instead of jumping.
            dragAnchor_ = at.y - layout.thumb()->y;
            // Keeps the drag going when the pointer leaves the list.
            if (!HasCapture()) CaptureMouse();
        } else {
            offset_ = layout.offsetForTrackClick(at.y);
        }
        Refresh();
        // A press in the track only scrolls; it does not reach the row choice below.
        return;
    }
    const int row = layout.hitTest(at.x, at.y);
    // A press on no row, such as below the last one, keeps the selection.
    if (row != -1) choose(row);
    // The keys work on the list that was clicked.
    SetFocus();
    event.Skip();
}

void ThemedListBox::onKeyDown(wxKeyEvent& event) {
    const ListBoxGeometry layout = geometry();
    // A page is the number of whole rows in view: 10 for a height of 240 and rows of 24.
    const int pageRows = layout.rowHeight > 0 ? layout.clientHeight / layout.rowHeight : 1;
    const std::optional<int> row =
        event.GetModifiers() == wxMOD_NONE ? listRowForKey(event.GetKeyCode(), selection_, count(), pageRows)
                                           : std::nullopt;
    // Keys with a modifier and keys that name no row are passed on, so that shortcuts and Tab keep
    // working.
    if (!row) {
        event.Skip();
        return;
    }
    // Scrolls before choosing, because the event handler run by choose() may change the rows and
    // leave this layout out of date.
    setOffset(layout.offsetShowing(*row));
    choose(*row);
}

void ThemedListBox::choose(int row) {
    // Choosing the selected row again sends no event.
    if (row == selection_) return;
    // Stored before the event goes out, so a handler that asks for the selection gets the new row.
    selection_ = row;
    Refresh();
    wxCommandEvent selected(wxEVT_LISTBOX, GetId());
    selected.SetEventObject(this);
    selected.SetInt(row);
    GetEventHandler()->ProcessEvent(selected);
}

void ThemedListBox::onLeftUp(wxMouseEvent& event) {
    if (dragging_) {
        dragging_ = false;
        if (HasCapture()) ReleaseMouse();
        Refresh();
    }
    event.Skip();
}

void ThemedListBox::onMotion(wxMouseEvent& event) {
    const ListBoxGeometry layout = geometry();
    const wxPoint at = event.GetPosition();
    if (dragging_) {
        setOffset(layout.offsetForDrag(at.y, dragAnchor_));
        // Hover marks are left as they were during a drag; the first motion after it brings them
        // up to date.
        return;
    }
    const bool onThumb = layout.onThumb(at.x, at.y);
    const int row = layout.hitTest(at.x, at.y);
    // Motion events come in quick succession, so only a real change repaints.
    if (onThumb != thumbHovered_ || row != hoveredRow_) {
        thumbHovered_ = onThumb;
        hoveredRow_ = row;
        Refresh();
    }
    event.Skip();
}

void ThemedListBox::onLeave(wxMouseEvent& event) {
    if (hoveredRow_ != -1 || thumbHovered_) {
        hoveredRow_ = -1;
        thumbHovered_ = false;
        Refresh();
    }
    event.Skip();
}

void ThemedListBox::onWheel(wxMouseEvent& event) {
    const ListBoxGeometry layout = geometry();
    // When all rows fit there is nothing to scroll, and the wheel is left to others, such as a
    // scrolling parent.
    if (!layout.hasBar()) {
        event.Skip();
        return;
    }
    setOffset(layout.offsetForWheel(event.GetWheelRotation(), event.GetWheelDelta(), event.GetLinesPerAction()));
}

void ThemedListBox::onSize(wxSizeEvent& event) {
    // A taller window may reach past the last row at the old offset. The panel's full-repaint
    // style redraws it, so no Refresh is needed.
    offset_ = geometry().clampOffset(offset_);
    event.Skip();
}

void ThemedListBox::onCaptureLost(wxMouseCaptureLostEvent&) {
    // The release may never arrive here, and without this the next motion would go on scrolling.
    dragging_ = false;
    Refresh();
}

}  // namespace ui

/*
 * Paints a scrolling list of hosts under group headers and turns mouse, wheel and keys into
 * selection, scrolling and callbacks. rows_, headersBefore_ and headerOutages_ are derived from
 * targets_ and conditions_ and must be renewed when those change. Painting and input both ask
 * geometry() for the layout, so what is drawn is also what is hit. The selection is an index into
 * targets_, while hover and tooltip are row numbers, which go stale once the rows are rebuilt.
 */
#include "ui/host_list_panel.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "appearance/colour_math.h"
#include "appearance/dip_scale.h"
#include "appearance/fonts.h"
#include "appearance/palette.h"
#include "appearance/text_fit.h"
#include "appearance/theme_registry.h"
#include "model/host_address.h"
#include "ui/host_list_marks.h"
#include "ui/controls/focus_mark.h"
#include "ui/controls/widget_paint.h"
#include "ui/host_list_keys.h"

namespace ui {
namespace {

constexpr int kRepeatTimerId = 6040;
// A held arrow scrolls once at the press, waits 400 ms and then repeats every 60 ms, so a short
// click makes a single step.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 60;

// Points are fractions of a square with side q and its corner at (x, y): 0.5 with x = 100 and q =
// 16 lands on 108. The line takes whatever pen the context has, so the caller sets it first.
void strokePolyline(wxGraphicsContext& gc, double x, double y, double q,
                    std::initializer_list<std::pair<double, double>> points, bool closed) {
    wxGraphicsPath path = gc.CreatePath();
    bool first = true;
    for (const auto& [px, py] : points) {
        if (first) path.MoveToPoint(x + px * q, y + py * q);
        else path.AddLineToPoint(x + px * q, y + py * q);
        first = false;
    }
    if (closed) path.CloseSubpath();
    gc.StrokePath(path);
}

void drawEditIcon(wxGraphicsContext& gc, double x, double y, double q) {
    strokePolyline(gc, x, y, q, {{0.08, 0.92}, {0.34, 0.84}, {0.92, 0.26}, {0.74, 0.08}, {0.16, 0.66}}, true);
    strokePolyline(gc, x, y, q, {{0.16, 0.66}, {0.34, 0.84}}, false);
}

void drawDeleteIcon(wxGraphicsContext& gc, double x, double y, double q) {
    strokePolyline(gc, x, y, q, {{0.08, 0.24}, {0.92, 0.24}}, false);
    strokePolyline(gc, x, y, q, {{0.36, 0.24}, {0.36, 0.08}, {0.64, 0.08}, {0.64, 0.24}}, false);
    strokePolyline(gc, x, y, q, {{0.18, 0.24}, {0.25, 0.94}, {0.75, 0.94}, {0.82, 0.24}}, false);
    strokePolyline(gc, x, y, q, {{0.41, 0.38}, {0.43, 0.82}}, false);
    strokePolyline(gc, x, y, q, {{0.59, 0.38}, {0.57, 0.82}}, false);
}

// The row's state mark in a square of side `side` around (cx, cy); the shape says
// the state as well as the colour does.
void drawStateMark(wxGraphicsContext& gc, HostCondition condition, double cx, double cy, double side,
                   const appearance::Theme& theme, double s) {
    const double r = side / 2;
    // The filled shapes have no outline; the ring for hosts not scanned sets its own pen. Pen and
    // brush stay changed on return, so later drawing has to set its own.
    gc.SetPen(*wxTRANSPARENT_PEN);
    switch (condition) {
        case HostCondition::Answering:
            gc.SetBrush(wxBrush(theme.Success()));
            gc.DrawEllipse(cx - r, cy - r, side, side);
            return;
        case HostCondition::InOutage: {
            gc.SetBrush(wxBrush(theme.Danger()));
            wxGraphicsPath down = gc.CreatePath();
            down.MoveToPoint(cx - r, cy - 0.8 * r);
            down.AddLineToPoint(cx + r, cy - 0.8 * r);
            down.AddLineToPoint(cx, cy + r);
            down.CloseSubpath();
            gc.FillPath(down);
            return;
        }
        case HostCondition::Failing: {
            gc.SetBrush(wxBrush(theme.Warning()));
            wxGraphicsPath diamond = gc.CreatePath();
            diamond.MoveToPoint(cx, cy - r);
            diamond.AddLineToPoint(cx + r, cy);
            diamond.AddLineToPoint(cx, cy + r);
            diamond.AddLineToPoint(cx - r, cy);
            diamond.CloseSubpath();
            gc.FillPath(diamond);
            return;
        }
        case HostCondition::NotScanned: {
            // A stroke is centred on its path, so the ellipse is inset by half the pen to keep the
            // ring inside the square: side 10 and pen 1.5 draw a diameter of 8.5 that reaches 10
            // outside.
            const double w = std::max(1.5 * s, 1.0);
            gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(theme.MutedText()).Width(w)));
            gc.SetBrush(*wxTRANSPARENT_BRUSH);
            gc.DrawEllipse(cx - r + w / 2, cy - r + w / 2, side - w, side - w);
            return;
        }
        case HostCondition::Disabled:
            gc.SetBrush(wxBrush(theme.MutedText()));
            gc.DrawRectangle(cx - r, cy - 1.2 * s, side, 2.4 * s);
            return;
        case HostCondition::Paused:
            gc.SetBrush(wxBrush(theme.MutedText()));
            // Two bars of 3 s, each half a unit inside the edge. With a side of 10 s they run from
            // -4.5 to -1.5 and from 1.5 to 4.5 around the centre, leaving a gap of 3 s.
            gc.DrawRectangle(cx - r + 0.5 * s, cy - r, 3 * s, side);
            gc.DrawRectangle(cx + r - 3.5 * s, cy - r, 3 * s, side);
            return;
    }
}

}  // namespace

HostListPanel::HostListPanel(wxWindow* parent, const TargetSnapshot& targets)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
              "panel"),
      targets_(targets),
      repeatTimer_(this, kRepeatTimerId) {
    // wxAutoBufferedPaintDC in onPaint requires this style, which also keeps the toolkit from
    // erasing the background before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(static_cast<int>(appearance::dip(this, 220)), -1));
    // The rows must exist before the selected target can be looked up among them.
    rebuildRows();
    // The first target is selected from the start, but its row need not be the first
    // one when groups reorder the list.
    ensureVisible(rowOfTarget(selectedIndex_));
    Bind(wxEVT_PAINT, &HostListPanel::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &HostListPanel::onLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &HostListPanel::onDoubleClick, this);
    Bind(wxEVT_LEFT_UP, &HostListPanel::onLeftUp, this);
    Bind(wxEVT_MOTION, &HostListPanel::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &HostListPanel::onLeave, this);
    Bind(wxEVT_MOUSEWHEEL, &HostListPanel::onWheel, this);
    Bind(wxEVT_SIZE, &HostListPanel::onSize, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &HostListPanel::onCaptureLost, this);
    Bind(wxEVT_TIMER, &HostListPanel::onRepeat, this, kRepeatTimerId);
    Bind(wxEVT_KEY_DOWN, &HostListPanel::onKey, this);
    Bind(wxEVT_SET_FOCUS, &HostListPanel::onFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &HostListPanel::onFocusChange, this);
}

// Built from the current size and scale at each call, which stays cheap because the header counts
// are shared. The result refers to rows_, so one taken before rebuildRows must not be used
// afterwards.
HostListGeometry HostListPanel::geometry() const {
    const wxSize size = GetClientSize();
    return HostListGeometry(rows_, headersBefore_, size.x, size.y, appearance::dipScale(this));
}

// Must run after each change of targets_. The order inside matters too: the header counts and the
// outage counts are both made from the new rows_.
void HostListPanel::rebuildRows() {
    rows_ = buildHostRows(targets_, _("Ungrouped").utf8_string());
    headersBefore_ = countHeadersBefore(rows_);
    headerOutages_ = headerOutageCounts(rows_, conditions_);
}

void HostListPanel::setConditions(std::vector<HostCondition> conditions) {
    // Unchanged conditions end here, so repeated updates with the same states cause no repaint.
    if (conditions == conditions_) return;
    conditions_ = std::move(conditions);
    headerOutages_ = headerOutageCounts(rows_, conditions_);
    // Forgetting the row makes showRowTooltip build the text again; with the same row still
    // remembered it would return early and keep showing the old state.
    tooltipRow_ = -1;
    showRowTooltip(hoverRow_);
    Refresh();
}

std::string HostListPanel::headerText(std::size_t row) const {
    if (row >= rows_.size()) return {};
    return headerWithCount(rows_[row].title, row < headerOutages_.size() ? headerOutages_[row] : 0);
}

// Takes over new targets and keeps the selection by index, not by host, so after a reordering the
// same index can mean a different host. The selection callback is not called here.
void HostListPanel::setTargets(const TargetSnapshot& targets) {
    targets_ = targets;
    // An index past the end moves to the last target: 5 becomes 2 when three are left, and 0
    // stands in when the list is empty.
    if (selectedIndex_ >= targets_.size()) selectedIndex_ = targets_.empty() ? 0 : targets_.size() - 1;
    rebuildRows();
    // These refer to rows of the old list, so they are cleared until the next mouse movement finds
    // them again.
    hoverRow_ = -1;
    hoverButton_ = HostRowButton::None;
    hoverArrow_ = HostListArrow::None;
    // A shorter list can leave the old offset beyond the new end.
    scrollOffset_ = geometry().clampScroll(scrollOffset_);
    ensureVisible(rowOfTarget(selectedIndex_));
    Refresh();
}

// Selects on behalf of the owner and does not call onSelect_, which is kept for clicks and keys,
// so the owner can call this without being called back. An index out of range is ignored.
void HostListPanel::selectIndex(std::size_t index) {
    if (index >= targets_.size() || index == selectedIndex_) return;
    selectedIndex_ = index;
    ensureVisible(rowOfTarget(index));
    Refresh();
}

// Walks the rows, since grouping can put targets in another order than their indexes. The -1 for a
// target without a row can be passed on: offsetShowing then leaves the offset as it is.
int HostListPanel::rowOfTarget(std::size_t index) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!rows_[i].isHeader && rows_[i].targetIndex == index) return static_cast<int>(i);
    }
    return -1;
}

void HostListPanel::scrollTo(double offset) {
    const double clamped = geometry().clampScroll(offset);
    // At either end the clamped offset does not change, so further wheel turns or steps repaint
    // nothing.
    if (clamped == scrollOffset_) return;
    scrollOffset_ = clamped;
    Refresh();
}

void HostListPanel::ensureVisible(int row) {
    // Before the window is on screen its height is not final; the next size event
    // brings the row into view instead.
    if (!IsShownOnScreen() || GetClientSize().y <= 0) {
        revealSelectionOnSize_ = true;
        return;
    }
    scrollTo(geometry().offsetShowing(row, scrollOffset_));
}

void HostListPanel::scrollByArrow(HostListArrow arrow) {
    const double step = geometry().arrowStep();
    scrollTo(scrollOffset_ + (arrow == HostListArrow::Up ? -step : step));
}

void HostListPanel::updateCursor(const HostListGeometry& g) {
    const bool hand = hoverButton_ != HostRowButton::None ||
                      (hoverArrow_ != HostListArrow::None && g.canScroll(hoverArrow_, scrollOffset_));
    SetCursor(wxCursor(hand ? wxCURSOR_HAND : wxCURSOR_ARROW));
}

void HostListPanel::onLeftDown(wxMouseEvent& event) {
    SetFocus();
    const HostListGeometry g = geometry();
    const HostListArrow arrow = g.arrowAt(event.GetX(), event.GetY());
    if (arrow != HostListArrow::None) {
        // An arrow that has reached its end starts no press, so neither the capture nor the repeat
        // timer is set up.
        if (!g.canScroll(arrow, scrollOffset_)) {
            event.Skip();
            return;
        }
        scrollByArrow(arrow);
        pressedArrow_ = arrow;
        // With the mouse captured, a release outside the panel still arrives and ends the repeat.
        // The check avoids a second capture.
        if (!HasCapture()) CaptureMouse();
        repeatTimer_.StartOnce(kFirstRepeatMs);
        return;
    }
    const int row = g.rowAt(event.GetX(), event.GetY(), scrollOffset_);
    if (row >= 0 && !rows_[static_cast<std::size_t>(row)].isHeader) {
        const std::uint64_t index = rows_[static_cast<std::size_t>(row)].targetIndex;
        const HostRowButton button = g.buttonAt(event.GetX(), row);
        if (button != HostRowButton::None) {
            // The owner opens modal dialogs from these, so they run after this click.
            const IndexCallback& callback = button == HostRowButton::Edit ? onEdit_ : onDelete_;
            // The lambda holds copies of the callback and the index, so it does not depend on
            // rows_, which may have been rebuilt by the time it runs. A click on an icon leaves
            // the selection alone.
            if (callback) CallAfter([callback, index] { callback(index); });
            return;
        }
        if (index != selectedIndex_) {
            selectedIndex_ = static_cast<std::size_t>(index);
            Refresh();
            // Called directly, after the new selection is stored. The callback may replace the
            // targets, so neither g nor row may be used after it.
            if (onSelect_) onSelect_(index);
        }
    }
    event.Skip();
}

void HostListPanel::onDoubleClick(wxMouseEvent& event) {
    // GTK delivers the second press of a quick double click only as a double click; on
    // an arrow it scrolls again, on a row button it means nothing more than the first
    // press, and on the rest of a host row it edits that host.
    const HostListGeometry g = geometry();
    if (g.arrowAt(event.GetX(), event.GetY()) != HostListArrow::None) {
        onLeftDown(event);
        return;
    }
    const int row = g.rowAt(event.GetX(), event.GetY(), scrollOffset_);
    if (row >= 0 && !rows_[static_cast<std::size_t>(row)].isHeader &&
        g.buttonAt(event.GetX(), row) == HostRowButton::None && onEdit_) {
        const std::uint64_t index = rows_[static_cast<std::size_t>(row)].targetIndex;
        CallAfter([callback = onEdit_, index] { callback(index); });
    }
    event.Skip();
}

// Ends an arrow press for a release as well as for a lost capture, and does nothing without a
// press, so onLeftUp can call it for any click. Once capture is lost there is nothing to give
// back, hence releaseMouse.
void HostListPanel::endArrowPress(bool releaseMouse) {
    if (pressedArrow_ == HostListArrow::None) return;
    pressedArrow_ = HostListArrow::None;
    repeatTimer_.Stop();
    if (releaseMouse && HasCapture()) ReleaseMouse();
    Refresh();
}

void HostListPanel::onLeftUp(wxMouseEvent& event) {
    endArrowPress(true);
    event.Skip();
}

// The toolkit expects a window that captures the mouse to handle this event. Without it a lost
// capture would leave the arrow repeating.
void HostListPanel::onCaptureLost(wxMouseCaptureLostEvent&) { endArrowPress(false); }

void HostListPanel::onRepeat(wxTimerEvent&) {
    // Catches a timer event that was already under way when the press ended.
    if (pressedArrow_ == HostListArrow::None) return;
    const HostListGeometry g = geometry();
    // A timer event carries no pointer position, so the current one is asked for.
    const wxPoint mouse = ScreenToClient(wxGetMousePosition());
    if (g.arrowAt(mouse.x, mouse.y) == pressedArrow_) {
        // At the end of the list the timer is not started again, so the repeat stops until the
        // next press.
        if (!g.canScroll(pressedArrow_, scrollOffset_)) return;
        scrollByArrow(pressedArrow_);
    }
    // Also reached when the pointer has left the arrow: scrolling pauses, but the timer goes on,
    // so moving back resumes it while the button is held.
    repeatTimer_.StartOnce(kRepeatMs);
}

void HostListPanel::onMotion(wxMouseEvent& event) {
    const HostListGeometry g = geometry();
    const HostListArrow arrow = g.arrowAt(event.GetX(), event.GetY());
    const int row = g.rowAt(event.GetX(), event.GetY(), scrollOffset_);
    // Needs no check of the row first, as buttonAt answers None for -1 and for headers.
    const HostRowButton button = g.buttonAt(event.GetX(), row);
    // Movement within the same arrow, row and button changes nothing on screen, so it is spared
    // the repaint.
    if (arrow != hoverArrow_ || row != hoverRow_ || button != hoverButton_) {
        hoverArrow_ = arrow;
        hoverRow_ = row;
        hoverButton_ = button;
        updateCursor(g);
        showRowTooltip(row);
        Refresh();
    }
    event.Skip();
}

void HostListPanel::showRowTooltip(int row) {
    // Moving between the text and the icons of one row leaves its tooltip alone.
    if (row == tooltipRow_) return;
    tooltipRow_ = row;
    wxString tip;
    if (row >= 0 && !rows_[static_cast<std::size_t>(row)].isHeader) {
        const std::size_t index = static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)].targetIndex);
        const Target& target = targets_[index];
        // With a state source the tooltip says everything: name, address, description, services.
        if (tooltipSource_) {
            SetToolTip(wxString::FromUTF8(tooltipSource_(target)));
            return;
        }
        // Without a state source the hostname is shown just when painting had to shorten it.
        // nameCut_ is filled by onPaint, so before the first paint it is empty and the name is
        // left out.
        if (index < nameCut_.size() && nameCut_[index]) tip = wxString::FromUTF8(target.hostname);
        if (!target.description.empty())
            tip += (tip.empty() ? "" : "\n") + wxString::FromUTF8(target.description);
    }
    if (tip.empty()) UnsetToolTip();
    else SetToolTip(tip);
}

void HostListPanel::onKey(wxKeyEvent& event) {
    const HostListGeometry g = geometry();
    const double rowHeight = rows_.empty() ? 1 : std::max(g.rowHeight(0), 1.0);
    // One row less than fits, so a page step keeps some context: 400 pixels with a first row of 40
    // give 400 / 40 - 1 = 9. A very low panel still moves by one.
    const auto pageRows = static_cast<std::size_t>(std::max(GetClientSize().y / rowHeight - 1, 1.0));
    const HostListKey key = hostListKey(rows_, selectedIndex_, event.GetKeyCode(), pageRows);
    switch (key.action) {
        case HostListKeyAction::None:
            // Keys without a meaning here go on to the toolkit.
            event.Skip();
            return;
        case HostListKeyAction::Select:
            selectedIndex_ = key.target;
            ensureVisible(rowOfTarget(selectedIndex_));
            Refresh();
            // The selection and the scroll offset are already up to date when the owner hears of
            // it.
            if (onSelect_) onSelect_(key.target);
            return;
        case HostListKeyAction::Edit:
        case HostListKeyAction::Delete: {
            // The owner opens modal dialogs from these, so they run after this key.
            const IndexCallback& callback = key.action == HostListKeyAction::Edit ? onEdit_ : onDelete_;
            if (callback) CallAfter([callback, index = key.target] { callback(index); });
            return;
        }
        case HostListKeyAction::PreviousCards:
        case HostListKeyAction::NextCards:
            if (onPageCards_) onPageCards_(key.action == HostListKeyAction::NextCards ? 1 : -1);
            return;
    }
}

void HostListPanel::onFocusChange(wxFocusEvent& event) {
    // The toolkit's own focus handling must still run; the repaint adds or removes the outline
    // around the selected row.
    event.Skip();
    Refresh();
}

void HostListPanel::onLeave(wxMouseEvent& event) {
    // Clears the hover marks and the tooltip but not pressedArrow_, so a held arrow is still
    // governed by onRepeat while the pointer is outside.
    if (hoverRow_ != -1 || hoverButton_ != HostRowButton::None || hoverArrow_ != HostListArrow::None) {
        hoverRow_ = -1;
        hoverButton_ = HostRowButton::None;
        hoverArrow_ = HostListArrow::None;
        SetCursor(wxCursor(wxCURSOR_ARROW));
        showRowTooltip(hoverRow_);
        Refresh();
    }
    event.Skip();
}

void HostListPanel::onWheel(wxMouseEvent& event) {
    const HostListGeometry g = geometry();
    // A list that fits leaves the wheel event to others, such as a scrolling parent.
    if (g.maxScroll() <= 0) {
        event.Skip();
        return;
    }
    const int delta = event.GetWheelDelta();
    // take gathers fractions and returns a multiple of delta, so the division in offsetAfterWheel
    // is exact. With a delta of 120, three events of 40 scroll nothing twice and then one notch.
    scrollTo(g.offsetAfterWheel(scrollOffset_, wheelNotches_.take(event.GetWheelRotation(), delta), delta,
                                event.GetLinesPerAction()));
}

void HostListPanel::onSize(wxSizeEvent& event) {
    // A taller panel has less to scroll: when the largest offset falls from 244 to 100, an offset
    // of 200 becomes 100.
    scrollOffset_ = geometry().clampScroll(scrollOffset_);
    if (revealSelectionOnSize_ && IsShownOnScreen() && GetClientSize().y > 0) {
        // Cleared before the call, because ensureVisible sets the flag again if it has to put the
        // scrolling off once more.
        revealSelectionOnSize_ = false;
        ensureVisible(rowOfTarget(selectedIndex_));
    }
    event.Skip();
}

void HostListPanel::onPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const appearance::Theme& theme = appearance::themeForPainting();
    const std::unique_ptr<wxGraphicsContext> gc = beginWidgetPaint(dc, theme.Chrome());
    if (!gc) return;

    const HostListGeometry g = geometry();
    const double s = appearance::dipScale(this);
    const wxSize size = GetClientSize();
    const double width = size.x;
    const wxColour accent = appearance::EffectiveAccent(0);
    const wxColour muted = theme.MutedText();
    wxFont nameFont = GetFont();
    nameFont.SetWeight(wxFONTWEIGHT_BOLD);
    wxFont addressFont = GetFont();
    addressFont.SetPointSize(std::max(addressFont.GetPointSize() - 1, 1));
    const wxFont headerFont = appearance::headlineFont(7, 700);

    // Rows at the edges of the band are drawn whole and may reach into the arrow strips, which are
    // painted over them at the end.
    const double bandTop = g.topInset();
    const double bandBottom = bandTop + g.visibleHeight();
    // Only the rows inside the band are visited, however long the list is.
    for (std::size_t i = g.rowBelow(scrollOffset_); i < rows_.size(); ++i) {
        const HostRow& row = rows_[i];
        const double top = g.rowScreenTop(i, scrollOffset_);
        const double height = g.rowHeight(i);
        // Tops grow from row to row, so nothing after this one can be visible.
        if (top >= bandBottom) break;
        if (top + height <= bandTop) continue;

        if (row.isHeader) {
            // The separating line is at least one pixel thick, also at a small scale.
            const double line = std::max(s, 1.0);
            const double bottom = top + height;
            gc->SetFont(headerFont, accent);
            const wxString title =
                appearance::ellipsizeToWidth(*gc, wxString::FromUTF8(headerText(i)), std::max(width - 28 * s, 0.0));
            double tw = 0, th = 0;
            gc->GetTextExtent(title, &tw, &th);
            // The title is right-aligned, 14 s from the edge. It is shortened before it is
            // measured, so its start cannot move past the left margin.
            const double tx = width - 14 * s - tw;
            const double ty = bottom - line - 5 * s - th;
            if (appearance::bloom()) {
                // The glow is eight faint copies per ring around the title, the widest ring first,
                // at 3.3, 2.2 and 1.1 s. It comes before the title so that the sharp text lies on
                // top.
                for (int n = 3; n >= 1; --n) {
                    const int a = static_cast<int>(std::floor(0.3 * theme.glowAlpha(n, 3)));
                    if (a <= 0) continue;
                    gc->SetFont(headerFont, withAlpha(accent, a));
                    const double d = n * 1.1 * s;
                    // Diagonal copies move by 0.7 on both axes, which is about 0.99 of d in
                    // length, so the eight lie nearly on a circle.
                    const double e = 0.7 * d;
                    for (const auto& [dx, dy] : {std::pair{-d, 0.0}, {d, 0.0}, {0.0, -d}, {0.0, d}, {-e, -e},
                                                 {e, -e}, {-e, e}, {e, e}})
                        gc->DrawText(title, tx + dx, ty + dy);
                }
                // The font carries the text colour, so the full accent has to be set again after
                // the translucent copies.
                gc->SetFont(headerFont, accent);
            }
            gc->DrawText(title, tx, ty);
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->SetBrush(wxBrush(theme.Field()));
            gc->DrawRectangle(14 * s, bottom - line, std::max(width - 28 * s, 0.0), line);
            continue;
        }

        const bool selected = row.targetIndex == selectedIndex_;
        const bool hovered = static_cast<int>(i) == hoverRow_;
        gc->SetPen(*wxTRANSPARENT_PEN);
        // Selection outranks hover, so pointing at the selected row does not change its
        // background.
        gc->SetBrush(wxBrush(selected ? theme.Selection() : (hovered ? theme.Hover() : theme.Chrome())));
        gc->DrawRectangle(0, top, width, height);
        if (selected) {
            gc->SetBrush(wxBrush(accent));
            gc->DrawRectangle(0, top, 3 * s, height);
            if (HasFocus()) {
                // The keyboard's place: an outline around the selected row.
                strokeFocusMark(*gc, 0, top, width, height, 0, s);
                gc->SetPen(*wxTRANSPARENT_PEN);
            }
        }

        const auto targetIndex = static_cast<std::size_t>(row.targetIndex);
        const Target& target = targets_[targetIndex];
        // The conditions may not cover every target, for example before setConditions was first
        // called; such hosts get the ring for not scanned.
        drawStateMark(*gc, targetIndex < conditions_.size() ? conditions_[targetIndex] : HostCondition::NotScanned,
                      g.markCentreX(), top + height / 2, g.markSide(), theme, s);
        gc->SetFont(nameFont, theme.Text());
        const wxString whole = wxString::FromUTF8(displayHostText(target.hostname));
        const wxString name = appearance::ellipsizeToWidth(*gc, whole, g.textWidth());
        // A changed number of targets makes the old flags meaningless, so they start afresh.
        // Painting sets them for the rows it visits, and showRowTooltip reads them by target
        // index.
        if (nameCut_.size() != targets_.size()) nameCut_.assign(targets_.size(), false);
        nameCut_[static_cast<std::size_t>(row.targetIndex)] = name != whole;
        double nw = 0, nh = 0;
        gc->GetTextExtent(name, &nw, &nh);
        const double nameY = top + 5.6 * s;
        gc->DrawText(name, g.textLeft(), nameY);
        gc->SetFont(addressFont, muted);
        gc->DrawText(appearance::ellipsizeToWidth(*gc, wxString::FromUTF8(displayHostText(target.ipAddress)),
                                                  g.textWidth()),
                     g.textLeft(), nameY + nh + 3 * s);

        const double q = g.iconSide();
        const double iconY = top + (height - q) / 2;
        // Rounded down to whole pixels but never below one: 1 at scale 1, and 2 at scale 2 from
        // 2.6.
        const double penWidth = std::max(std::floor(1.3 * s), 1.0);
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        const bool editHover = hovered && hoverButton_ == HostRowButton::Edit;
        const bool deleteHover = hovered && hoverButton_ == HostRowButton::Remove;
        gc->SetPen(roundPen(*gc, editHover ? accent : muted, penWidth));
        drawEditIcon(*gc, g.editIconLeft(), iconY, q);
        gc->SetPen(roundPen(*gc, deleteHover ? accent : muted, penWidth));
        drawDeleteIcon(*gc, g.deleteIconLeft(), iconY, q);
    }

    // A list that fits has no strips, and topInset is then 0 as well.
    if (!g.overflows()) return;
    const double h = g.arrowHeight();
    for (HostListArrow arrow : {HostListArrow::Up, HostListArrow::Down}) {
        // The same edges that arrowAt tests, so the painted strip and the clickable one coincide.
        const double y0 = arrow == HostListArrow::Up ? 0 : size.y - h;
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(theme.Chrome()));
        gc->DrawRectangle(0, y0, width, h);
        const bool enabled = g.canScroll(arrow, scrollOffset_);
        // A pressed arrow stays lit when the pointer leaves it, but loses the mark once it can
        // scroll no further.
        const bool hot = enabled && (hoverArrow_ == arrow || pressedArrow_ == arrow);
        if (hot) {
            const double u = std::max(1.5 * s, 1.0);
            gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(accent).Width(u)));
            gc->SetBrush(wxBrush(theme.Hover()));
            // Inset by half the pen so that the whole outline stays inside the strip.
            gc->DrawRoundedRectangle(u / 2, y0 + u / 2, width - u, h - u, 5 * s);
        }
        const wxColour chevron = !enabled ? appearance::mixColour(theme.Chrome(), theme.MutedText(), 0.35)
                                          : (hoverArrow_ == arrow ? accent : muted);
        const double cx = width / 2;
        const double cy = y0 + h / 2;
        // The sign turns the chevron: for Up the middle point lies 3.5 s above the centre and both
        // ends 3.5 s below it, and for Down the reverse.
        const double tip = arrow == HostListArrow::Up ? -3.5 * s : 3.5 * s;
        strokeChevron(*gc, Chevron{cx - 7 * s, cy - tip, cx, cy + tip, cx + 7 * s, cy - tip},
                      roundPen(*gc, chevron, std::max(std::floor(1.8 * s), 1.0)));
    }
}

}  // namespace ui

/*
 * Shows page dots and a range text and reports clicks on the dots. The owner feeds it through
 * setPages() and setRangeText(); painting, clicks and hovering all take the dots' positions from
 * layout(), so they agree on where a dot is. A click only calls the callback: the current page
 * stays as it was until setPages() is called.
 */
#include "ui/controls/page_indicator.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

#include "appearance/colour_math.h"
#include "appearance/dip_scale.h"
#include "appearance/fonts.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/controls/widget_paint.h"

namespace ui {

namespace {

constexpr int kMinimumHeight = 30;

// Both layout() and onPaint() use it, so the room kept free for the text is measured in the font
// it is drawn in.
wxFont textFont() { return appearance::headlineFont(8, 700); }

}  // namespace

PageIndicator::PageIndicator(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
              "panel") {
    // wxAutoBufferedPaintDC needs this style, which also stops the background being erased before
    // each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The pager arrows beside it page from the keyboard; Tab passes the dots by.
    m_container.DisableSelfFocus();
    SetMinSize(wxSize(-1, static_cast<int>(appearance::dip(this, kMinimumHeight))));
    Bind(wxEVT_PAINT, &PageIndicator::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &PageIndicator::onLeftDown, this);
    // A quick second press arrives as a double click; it is a press all the same.
    Bind(wxEVT_LEFT_DCLICK, &PageIndicator::onLeftDown, this);
    Bind(wxEVT_MOTION, &PageIndicator::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &PageIndicator::onLeave, this);
}

PageIndicator::~PageIndicator() = default;

void PageIndicator::setPages(std::uint64_t count, std::uint64_t current) {
    if (count == pageCount_ && current == currentPage_) return;
    pageCount_ = count;
    currentPage_ = current;
    // The old index may lie past the new count or no longer be under the pointer; the next pointer
    // move finds it again.
    hoveredDot_ = -1;
    Refresh();
}

void PageIndicator::setRangeText(long long first, long long last, long long total) {
    const wxString text = wxString::FromUTF8(pageRangeText(first, last, total));
    if (text == text_) return;
    text_ = text;
    Refresh();
}

PageIndicatorLayout PageIndicator::layout() const {
    int textWidth = 0;
    if (!text_.empty()) {
        // Measuring needs a device context, whose constructor takes a non-const window; the
        // indicator's own state is not changed.
        wxClientDC dc(const_cast<PageIndicator*>(this));
        dc.SetFont(textFont());
        textWidth = dc.GetTextExtent(text_).x;
    }
    return PageIndicatorLayout{pageCount_, GetClientSize().x, textWidth, appearance::dipScale(this)};
}

void PageIndicator::onPaint(wxPaintEvent&) {
    const auto& theme = appearance::themeForPainting();
    wxAutoBufferedPaintDC dc(this);
    auto gc = beginWidgetPaint(dc, theme.Background());
    if (!gc) return;
    const wxSize size = GetClientSize();
    const PageIndicatorLayout dots = layout();
    if (pageCount_ > 1) {
        const wxColour accent = appearance::EffectiveAccent();
        const wxColour base = appearance::mixColour(theme.Field(), theme.MutedText(), 0.25);
        const wxColour hovered = appearance::mixColour(base, accent, 0.5);
        const double diameter = dots.dotDiameter();
        const double top = size.y / 2.0 - diameter / 2;
        const double right = size.x;
        gc->SetPen(*wxTRANSPARENT_PEN);
        // Dots past the right edge are not drawn; a huge count must not loop for ever.
        for (std::uint64_t i = 0; i < pageCount_; ++i) {
            const double left = dots.dotLeft(i);
            if (left >= right) break;
            // The sign is tested first because -1 turned into an unsigned number would be a huge
            // index.
            const bool isHovered = hoveredDot_ >= 0 && static_cast<std::uint64_t>(hoveredDot_) == i;
            gc->SetBrush(wxBrush(i == currentPage_ ? accent : isHovered ? hovered : base));
            gc->DrawEllipse(left, top, diameter, diameter);
        }
    }
    if (!text_.empty()) {
        gc->SetFont(textFont(), theme.MutedText());
        double width = 0, height = 0;
        gc->GetTextExtent(text_, &width, &height);
        // The 12 is the same right-hand margin that startX() reserves beside the text.
        gc->DrawText(text_, size.x - appearance::dip(this, 12) - width, (size.y - height) / 2);
    }
}

void PageIndicator::onLeftDown(wxMouseEvent& event) {
    const long long dot = layout().hitTest(event.GetPosition().x);
    // hitTest() gets no y, so a press above or below a dot counts too. The current page's own dot
    // calls nothing.
    if (dot >= 0 && static_cast<std::uint64_t>(dot) != currentPage_ && onPage_) onPage_(static_cast<std::uint64_t>(dot));
    event.Skip();
}

void PageIndicator::onMotion(wxMouseEvent& event) {
    const long long dot = layout().hitTest(event.GetPosition().x);
    // Repaints only when the pointer crosses to another dot or off the dots, not on each move.
    if (dot != hoveredDot_) {
        hoveredDot_ = dot;
        Refresh();
    }
    event.Skip();
}

void PageIndicator::onLeave(wxMouseEvent& event) {
    if (hoveredDot_ != -1) {
        hoveredDot_ = -1;
        Refresh();
    }
    event.Skip();
}

}  // namespace ui

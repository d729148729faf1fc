/*
 * Draws a sidebar row and runs one callback for mouse and keyboard presses alike. State changes
 * only store a value and ask for a repaint; the paint handler measures the glyph, shortens the
 * label to the room left and centres the two together. The horizontal positions come from the
 * sidebar layout functions, which naturalWidth uses as well, so the width it reports agrees with
 * what painting needs.
 */
#include "ui/controls/sidebar_action_button.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>

#include <cmath>
#include <memory>

#include "appearance/dip_scale.h"
#include "appearance/palette.h"
#include "appearance/text_fit.h"
#include "appearance/theme_registry.h"
#include "ui/controls/chevron_geometry.h"
#include "ui/controls/hover_tracking.h"
#include "ui/controls/focus_mark.h"
#include "ui/controls/keyboard_press.h"
#include "ui/controls/sidebar_layout.h"
#include "ui/controls/widget_paint.h"

namespace ui {

namespace {

constexpr int kMinimumHeight = 44;
// Has to equal the gap of 6 in the sidebar layout functions, which reserve the space that onPaint
// leaves between glyph and label.
constexpr double kGlyphGap = 6;

}  // namespace

SidebarActionButton::SidebarActionButton(wxWindow* parent, const wxString& glyph, const wxString& label,
                                         bool hasChevron)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
              "panel"),
      glyph_(glyph),
      label_(label),
      hasChevron_(hasChevron) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The width of -1 sets no minimum; naturalWidth tells how much the row would like.
    SetMinSize(wxSize(-1, static_cast<int>(appearance::dip(this, kMinimumHeight))));
    Bind(wxEVT_PAINT, &SidebarActionButton::onPaint, this);
    trackHover(*this, hovered_);
    // Acts when the button goes down, not on release, and does nothing but pass the event on while
    // no callback is set.
    const auto press = [this](wxMouseEvent& event) {
        if (onClick_) onClick_();
        event.Skip();
    };
    Bind(wxEVT_LEFT_DOWN, press);
    // GTK delivers the second press of a quick double click only as a double click.
    Bind(wxEVT_LEFT_DCLICK, press);
    bindKeyboardPress(*this, [this] {
        if (onClick_) onClick_();
    }, true);
}

SidebarActionButton::~SidebarActionButton() = default;

void SidebarActionButton::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    Refresh();
}

// Only repaints: a longer label changes naturalWidth but not the row's size, so the owner has to
// ask for the width again.
void SidebarActionButton::setLabel(const wxString& label) {
    if (label == label_) return;
    label_ = label;
    Refresh();
}

// Shared by naturalWidth and onPaint, so the glyph is measured in the size in which it is drawn.
wxFont SidebarActionButton::glyphFont() const {
    wxFont font = GetFont();
    font.SetFractionalPointSize(font.GetFractionalPointSize() + 2);
    return font;
}

int SidebarActionButton::naturalWidth() const {
    // A measuring context needs no paint event, so the width can be asked for at any time once the
    // widget exists.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext());
    if (!gc) return 0;
    double glyphWidth = 0, labelWidth = 0, height = 0;
    gc->SetFont(glyphFont(), *wxBLACK);
    gc->GetTextExtent(glyph_, &glyphWidth, &height);
    gc->SetFont(GetFont(), *wxBLACK);
    gc->GetTextExtent(label_, &labelWidth, &height);
    // The glyph's width is cut to whole pixels as in onPaint, so both subtract the same number.
    // The label's width is rounded up: 41.3 counts as 42, which keeps a row of exactly this width
    // from shortening its label.
    return static_cast<int>(std::ceil(sidebarNaturalWidth(static_cast<int>(glyphWidth), static_cast<int>(std::ceil(labelWidth)),
                                                          hasChevron_, appearance::dipScale(this))));
}

void SidebarActionButton::onPaint(wxPaintEvent&) {
    const auto& theme = appearance::themeForPainting();
    wxAutoBufferedPaintDC dc(this);
    // An active row and a hovered one share the same background; the chevron's direction tells
    // them apart where there is one.
    auto gc = beginWidgetPaint(dc, active_ || hovered_ ? theme.Hover() : theme.Chrome());
    if (!gc) return;
    const double s = appearance::dipScale(this);
    const wxSize size = GetClientSize();
    const wxFont glyphFont = this->glyphFont();

    double glyphWidth = 0, glyphHeight = 0, labelWidth = 0, labelHeight = 0;
    gc->SetFont(glyphFont, theme.Text());
    gc->GetTextExtent(glyph_, &glyphWidth, &glyphHeight);
    const wxGraphicsFont labelFont = gc->CreateFont(GetFont(), theme.Text());
    // Set before the label is shortened, because the fitting gets only the context and no font of
    // its own.
    gc->SetFont(labelFont);
    const wxString label = appearance::ellipsizeToWidth(
        *gc, label_, sidebarLabelRoom(size.x, static_cast<int>(glyphWidth), hasChevron_, s));
    // Measures the shortened text, so that the centring below uses what is actually shown.
    gc->GetTextExtent(label, &labelWidth, &labelHeight);

    const double x = sidebarContentLeft(size.x, static_cast<int>(glyphWidth), static_cast<int>(labelWidth),
                                        hasChevron_, s);
    const double cy = size.y / 2.0;
    gc->SetFont(glyphFont, theme.Text());
    gc->DrawText(glyph_, x, cy - glyphHeight / 2);
    // Drawing the glyph changed the context's font, so the label's is set again.
    gc->SetFont(labelFont);
    gc->DrawText(label, x + glyphWidth + kGlyphGap * s, cy - labelHeight / 2);

    if (hasChevron_) {
        const wxGraphicsPen pen = gc->CreatePen(wxGraphicsPenInfo(theme.Text(), truncatedPenWidth(1.6 * s)));
        strokeChevron(*gc, sidebarChevron(size.x, size.y, active_, s), pen);
    }
    // Drawn last, on top of the content; the inset of 1.5 on each side takes 3 off the width and
    // height, all times the scale.
    if (HasFocus()) strokeFocusMark(*gc, 1.5 * s, 1.5 * s, size.x - 3 * s, size.y - 3 * s, 3 * s, s);
}

}  // namespace ui

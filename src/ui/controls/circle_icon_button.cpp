/*
 * Draws a round button and centres its glyph by the pixels it inks, not by its text extent. The
 * constructor wires up painting, hover, mouse and keyboard, and both kinds of press end in the
 * same click callback. Painting asks inkBox() for the glyph's bounds, which renders the glyph into
 * a bitmap only when the font or content scale has changed.
 */
#include "ui/controls/circle_icon_button.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>

#include "appearance/colour_math.h"
#include "appearance/dip_scale.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/controls/hover_tracking.h"
#include "ui/controls/keyboard_press.h"
#include "ui/controls/widget_paint.h"

namespace ui {

namespace {

constexpr int kSize = 26;
constexpr int kDiameter = 20;
// Blank pixels around the glyph in the probe bitmap, so that ink reaching a little past the text
// extent is still found.
constexpr int kInkMargin = 4;

}  // namespace

std::optional<InkBox> measureGlyphInk(const wxString& glyph, const wxFont& font) {
    wxMemoryDC probe;
    probe.SetFont(font);
    const wxSize extent = probe.GetTextExtent(glyph);
    wxBitmap bitmap(extent.x + 2 * kInkMargin, extent.y + 2 * kInkMargin, 24);
    probe.SelectObject(bitmap);
    probe.SetBackground(*wxWHITE_BRUSH);
    probe.Clear();
    probe.SetFont(font);
    probe.SetTextForeground(*wxBLACK);
    probe.DrawText(glyph, kInkMargin, kInkMargin);
    // The bitmap has to leave the DC before its pixels are read.
    probe.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // The margin goes along because the glyph was drawn that far from the bitmap's corner.
    return findInkBox(image.GetData(), image.GetWidth(), image.GetHeight(), kInkMargin);
}

CircleIconButton::CircleIconButton(wxWindow* parent, const wxString& glyph, const wxString& toolTip)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
              "panel"),
      glyph_(glyph) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const int side = static_cast<int>(appearance::dip(this, kSize));
    SetInitialSize(wxSize(side, side));
    SetMinSize(wxSize(side, side));
    SetCursor(wxCursor(wxCURSOR_HAND));
    SetToolTip(toolTip);
    Bind(wxEVT_PAINT, &CircleIconButton::onPaint, this);
    trackHover(*this, hovered_);
    // Acts on the press, not the release. Skipping the event lets the default handling of the
    // click go on.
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

CircleIconButton::~CircleIconButton() = default;

wxFont CircleIconButton::glyphFont() const {
    wxFont font = GetFont();
    // One point below the panel's font but at least 6: 9 becomes 8, while 6.5 becomes 6.
    font.SetFractionalPointSize(std::max(6.0, font.GetFractionalPointSize() - 1));
    font.SetNumericWeight(700);
    return font;
}

const std::optional<InkBox>& CircleIconButton::inkBox(const wxFont& font) {
    const std::string key = inkBoxCacheKey(font.GetNativeFontInfoDesc().utf8_string(), GetContentScaleFactor());
    // Compares the key and not ink_, so that an empty result for a glyph without ink is kept as
    // well and not measured at each paint. The glyph needs no part in this, as it is set only in
    // the constructor.
    if (key != inkKey_) {
        inkKey_ = key;
        ink_ = measureGlyphInk(glyph_, font);
    }
    return ink_;
}

void CircleIconButton::onPaint(wxPaintEvent&) {
    const auto& theme = appearance::themeForPainting();
    wxAutoBufferedPaintDC dc(this);
    auto gc = beginWidgetPaint(dc, theme.Background());
    if (!gc) return;
    const double s = appearance::dipScale(this);
    const wxSize size = GetClientSize();
    const double u = std::max(1.4 * s, 1.0);
    // Leaves room for the ring's stroke when the panel is small: at scale 1, u is 1.4, so a panel
    // of 26 keeps the full 20, while one of 18 gets 16.6.
    const double diameter = std::min({kDiameter * s, size.x - u, size.y - u});
    const double left = (size.x - diameter) / 2;
    const double top = (size.y - diameter) / 2;
    const double cx = left + diameter / 2;
    const double cy = top + diameter / 2;
    const wxColour accent = appearance::EffectiveAccent();

    if (hovered_) {
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(withAlpha(accent, 38)));
        gc->DrawEllipse(left, top, diameter, diameter);
    }
    // Focused, the ring takes the accent and twice its width: the focus mark.
    const bool focused = HasFocus();
    const wxColour ring =
        hovered_ || focused ? accent : appearance::mixColour(theme.Field(), theme.MutedText(), 0.25);
    // The cast drops the fraction: at scale 1 the ring is 1 pixel wide, and 2 when focused (2.8
    // cut down).
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(ring, static_cast<int>(focused ? 2 * u : u))));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    gc->DrawEllipse(left, top, diameter, diameter);

    const wxFont font = glyphFont();
    gc->SetFont(font, hovered_ ? accent : theme.MutedText());
    if (const auto& ink = inkBox(font)) {
        const auto [x, y] = inkCentredOrigin(cx, cy, *ink);
        gc->DrawText(glyph_, x, y);
    } else {
        // Without ink there is nothing to centre by, so the text extent serves instead, rounded to
        // whole pixels.
        double width = 0, height = 0;
        gc->GetTextExtent(glyph_, &width, &height);
        gc->DrawText(glyph_, std::round(cx - width / 2), std::round(cy - height / 2));
    }
}

}  // namespace ui

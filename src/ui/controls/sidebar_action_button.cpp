#include "ui/controls/sidebar_action_button.h"

#include <wx/dcbuffer.h>

#include "appearance/dip_scale.h"
#include "appearance/text_fit.h"
#include "appearance/theme_registry.h"
#include "ui/controls/chevron_geometry.h"
#include "ui/controls/hover_tracking.h"
#include "ui/controls/sidebar_layout.h"
#include "ui/controls/widget_paint.h"

namespace ui {

namespace {

constexpr int kMinimumHeight = 44;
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
    SetMinSize(wxSize(-1, static_cast<int>(appearance::dip(this, kMinimumHeight))));
    Bind(wxEVT_PAINT, &SidebarActionButton::onPaint, this);
    trackHover(*this, hovered_);
    const auto press = [this](wxMouseEvent& event) {
        if (onClick_) onClick_();
        event.Skip();
    };
    Bind(wxEVT_LEFT_DOWN, press);
    // GTK delivers the second press of a quick double click only as a double click.
    Bind(wxEVT_LEFT_DCLICK, press);
}

SidebarActionButton::~SidebarActionButton() = default;

void SidebarActionButton::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    Refresh();
}

void SidebarActionButton::setLabel(const wxString& label) {
    if (label == label_) return;
    label_ = label;
    Refresh();
}

void SidebarActionButton::onPaint(wxPaintEvent&) {
    const auto& theme = appearance::themeForPainting();
    wxAutoBufferedPaintDC dc(this);
    auto gc = beginWidgetPaint(dc, active_ || hovered_ ? theme.Hover() : theme.Chrome());
    if (!gc) return;
    const double s = appearance::dipScale(this);
    const wxSize size = GetClientSize();
    wxFont glyphFont = GetFont();
    glyphFont.SetFractionalPointSize(glyphFont.GetFractionalPointSize() + 2);

    double glyphWidth = 0, glyphHeight = 0, labelWidth = 0, labelHeight = 0;
    gc->SetFont(glyphFont, theme.Text());
    gc->GetTextExtent(glyph_, &glyphWidth, &glyphHeight);
    const wxGraphicsFont labelFont = gc->CreateFont(GetFont(), theme.Text());
    gc->SetFont(labelFont);
    const wxString label = appearance::ellipsizeToWidth(
        *gc, label_, sidebarLabelRoom(size.x, static_cast<int>(glyphWidth), hasChevron_, s));
    gc->GetTextExtent(label, &labelWidth, &labelHeight);

    const double x = sidebarContentLeft(size.x, static_cast<int>(glyphWidth), static_cast<int>(labelWidth),
                                        hasChevron_, s);
    const double cy = size.y / 2.0;
    gc->SetFont(glyphFont, theme.Text());
    gc->DrawText(glyph_, x, cy - glyphHeight / 2);
    gc->SetFont(labelFont);
    gc->DrawText(label, x + glyphWidth + kGlyphGap * s, cy - labelHeight / 2);

    if (hasChevron_) {
        const wxGraphicsPen pen = gc->CreatePen(wxGraphicsPenInfo(theme.Text(), truncatedPenWidth(1.6 * s)));
        strokeChevron(*gc, sidebarChevron(size.x, size.y, active_, s), pen);
    }
}

}  // namespace ui

/*
 * Computes and draws the status icon in two steps. statusIconGeometry turns a size and a state
 * into pixel positions without touching any drawing code, and drawStatusIcon paints that geometry
 * onto a transparent image and converts it to an icon. The state picks what is drawn inside the
 * device outline: bars for 0, a dot otherwise, whose colour tells 1 from the rest.
 */
#include "desktop/status_icon.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ui {
namespace {

const wxColour kBadgeTop(30, 86, 160);
const wxColour kBadgeBottom(8, 22, 52);
const wxColour kBadgeOutline(90, 150, 225);
const wxColour kDeviceOutline(220, 234, 250);
const wxColour kNoResultsBars(255, 190, 40);
const wxColour kAllClearDot(40, 205, 65);
const wxColour kOutageDot(255, 69, 58);

double px(double fraction, int size) { return std::round(fraction * size); }

}  // namespace

int trayStateFor(bool hasResults, std::size_t outageCount) {
    if (!hasResults) return 0;
    return outageCount > 0 ? 2 : 1;
}

StatusIconGeometry statusIconGeometry(int size, int state) {
    StatusIconGeometry g;
    const int v = std::max(size, 1);
    g.size = v;

    const double inset = px(0.04, v);
    g.badge = {inset, inset, v - 2 * inset, v - 2 * inset};
    g.badgeRadius = px(0.2, v);
    g.badgeOutline = std::max(0.035 * v, 1.0);

    g.deviceStroke = std::max(static_cast<int>(std::lround(0.07 * v)), 1);
    // A line of odd width is crisp only when its centre runs through the middle of a pixel, hence
    // the half-pixel shift. At size 16 the stroke is 1 and the shift 0.5; at size 32 the stroke is
    // 2 and the points stay on whole pixels.
    const double shift = g.deviceStroke % 2 == 1 ? 0.5 : 0.0;
    static constexpr double outline[][2] = {{0.2, 0.8},   {0.2, 0.44},  {0.34, 0.44}, {0.34, 0.22},
                                            {0.66, 0.22}, {0.66, 0.44}, {0.8, 0.44},  {0.8, 0.8}};
    for (const auto& point : outline) g.device.push_back({px(point[0], v) + shift, px(point[1], v) + shift});

    if (state == 0) {
        const double left = px(0.3, v);
        const double rowWidth = px(0.7, v) - left;
        const double top = px(0.56, v);
        const double height = std::max(px(0.7, v) - top, 1.0);
        // Small pictures get fewer bars, and below 24 pixels a single block without gaps. At size
        // 32 the row runs from 10 to 22, so four slots of 3 pixels with a gap of 1 give bars 2
        // pixels wide at 11, 14, 17 and 20.
        const int count = v < 24 ? 1 : (v < 40 ? 4 : 8);
        const double slot = rowWidth / count;
        const double gap = v >= 24 ? std::max(std::round(0.4 * slot), 1.0) : 0.0;
        for (int i = 0; i < count; ++i) {
            const double x = std::round(left + i * slot + gap / 2);
            const double right = std::round(left + (i + 1) * slot - gap / 2);
            g.bars.push_back({x, top, std::max(right - x, 1.0), height});
        }
    } else {
        // The dot never shrinks below 4 pixels, and small dots lose the round shape and then the
        // glow. At size 16 the diameter is raised from 3 to 4, giving a rounded square without
        // glow; at size 32 it is 7, a circle with a glow radius of 7.7.
        const double diameter = std::max(px(0.21, v), 4.0);
        g.dot = {std::round(0.5 * v - diameter / 2), std::round(0.63 * v - diameter / 2), diameter, diameter};
        g.dotIsCircle = diameter >= 6;
        g.dotGlow = 1.2 * diameter / 2 >= 2.5;
        g.glowRadius = 2.2 * diameter / 2;
    }
    return g;
}

wxIcon drawStatusIcon(int size, int state) {
    const StatusIconGeometry g = statusIconGeometry(size, state);
    wxImage image(g.size, g.size);
    image.InitAlpha();
    // Every pixel starts fully transparent, so the area outside the badge's rounded corners stays
    // see-through.
    std::fill_n(image.GetAlpha(), g.size * g.size, static_cast<unsigned char>(0));

    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (!gc) return wxIcon();
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);

    const auto& b = g.badge;
    gc->SetBrush(gc->CreateLinearGradientBrush(0, b.y, 0, b.y + b.height, kBadgeTop, kBadgeBottom));
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(kBadgeOutline).Width(g.badgeOutline)));
    gc->DrawRoundedRectangle(b.x, b.y, b.width, b.height, g.badgeRadius);

    wxGraphicsPath device = gc->CreatePath();
    device.MoveToPoint(g.device.front().x, g.device.front().y);
    for (std::size_t i = 1; i < g.device.size(); ++i) device.AddLineToPoint(g.device[i].x, g.device[i].y);
    device.CloseSubpath();
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(kDeviceOutline).Width(g.deviceStroke).Join(wxJOIN_MITER)));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    gc->StrokePath(device);

    gc->SetPen(*wxTRANSPARENT_PEN);
    if (state == 0) {
        gc->SetBrush(wxBrush(kNoResultsBars));
        for (const auto& bar : g.bars) gc->DrawRectangle(bar.x, bar.y, bar.width, bar.height);
    } else {
        const wxColour colour = state == 1 ? kAllClearDot : kOutageDot;
        const double cx = g.dot.x + g.dot.width / 2;
        const double cy = g.dot.y + g.dot.height / 2;
        // The glow goes down before the dot so that the dot covers its bright centre; it fades to
        // alpha 0 at the radius, leaving no visible edge.
        if (g.dotGlow) {
            gc->SetBrush(gc->CreateRadialGradientBrush(cx, cy, cx, cy, g.glowRadius,
                                                       wxColour(colour.Red(), colour.Green(), colour.Blue(), 150),
                                                       wxColour(colour.Red(), colour.Green(), colour.Blue(), 0)));
            gc->DrawEllipse(cx - g.glowRadius, cy - g.glowRadius, 2 * g.glowRadius, 2 * g.glowRadius);
        }
        gc->SetBrush(wxBrush(colour));
        if (g.dotIsCircle) gc->DrawEllipse(g.dot.x, g.dot.y, g.dot.width, g.dot.height);
        else gc->DrawRoundedRectangle(g.dot.x, g.dot.y, g.dot.width, g.dot.height, 1);
    }
    // The context must be destroyed before the image is read, because only then is the drawing
    // sure to have reached the image's pixels.
    gc.reset();

    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

}  // namespace ui

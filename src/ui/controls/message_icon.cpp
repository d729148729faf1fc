/*
 * Paints a message dialog's icon into a new bitmap. messageIconGeometry() supplies positions and
 * widths, which are turned into an outline path and a glyph path. Outline, glyph and dot are
 * painted in that order, each with its glow strokes first so that the solid stroke lies on top. If
 * no graphics context can be made, the bitmap holds just the background.
 */
#include "ui/controls/message_icon.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

#include "appearance/colour_math.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"

namespace ui {
namespace {

wxGraphicsPath outlinePath(wxGraphicsContext& gc, const MessageIconGeometry& g) {
    wxGraphicsPath path = gc.CreatePath();
    if (g.triangle) {
        path.MoveToPoint(g.triangleStart);
        for (std::size_t i = 0; i < g.triangleCorners.size(); ++i) {
            const wxPoint2DDouble& corner = g.triangleCorners[i];
            // Turning at each corner towards the next, with the index wrapping round, rounds all
            // three; the path began mid-edge, so closing it adds no sharp corner.
            const wxPoint2DDouble& next = g.triangleCorners[(i + 1) % g.triangleCorners.size()];
            path.AddArcToPoint(corner.m_x, corner.m_y, next.m_x, next.m_y, g.cornerRadius);
        }
        path.CloseSubpath();
    } else {
        path.AddCircle(g.circleCentre.m_x, g.circleCentre.m_y, g.circleRadius);
    }
    return path;
}

wxGraphicsPath glyphPath(wxGraphicsContext& gc, const MessageIconGeometry& g) {
    wxGraphicsPath path = gc.CreatePath();
    for (const LineSegment& line : g.glyphLines) {
        path.MoveToPoint(line.from);
        path.AddLineToPoint(line.to);
    }
    if (g.hook) {
        const QuestionHook& hook = *g.hook;
        // The question mark has no glyph lines, so the arc begins the path itself; the curve then
        // carries on from where the arc ends.
        path.AddArc(hook.centre, hook.radius, hook.startAngle, hook.endAngle, true);
        path.AddCurveToPoint(hook.control1, hook.control2, hook.end);
    }
    return path;
}

wxGraphicsPen roundPen(wxGraphicsContext& gc, const wxColour& colour, double width) {
    return gc.CreatePen(wxGraphicsPenInfo(colour).Width(width).Cap(wxCAP_ROUND).Join(wxJOIN_ROUND));
}

// Leaves the context's pen on the last ring, so callers set their own pen afterwards.
void strokeGlow(wxGraphicsContext& gc, const wxGraphicsPath& path, const wxColour& colour, double baseWidth,
                double step) {
    if (!appearance::bloom()) return;
    for (const GlowStroke& stroke : glowStrokes(appearance::themeForPainting(), baseWidth, step)) {
        const wxColour ring(colour.Red(), colour.Green(), colour.Blue(), static_cast<unsigned char>(stroke.alpha));
        gc.SetPen(roundPen(gc, ring, stroke.width));
        gc.StrokePath(path);
    }
}

}  // namespace

wxColour messageIconColour(MessageKind kind) {
    const appearance::Theme& theme = appearance::themeForPainting();
    switch (kind) {
        case MessageKind::Warning: return theme.Warning();
        case MessageKind::Error: return theme.Danger();
        case MessageKind::Information:
        case MessageKind::Question: break;
    }
    // Information and Question share the accent, as would a value outside the enumeration.
    return appearance::EffectiveAccent(0);
}

wxBitmap messageIconBitmap(MessageKind kind, const wxColour& background, double scale) {
    const int side = messageIconSide(scale);
    // At 24 bits there is no alpha channel, so antialiased edges and glow blend into the
    // background painted here; it has to match the surface the icon is shown on.
    wxBitmap bitmap(side, side, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    {
        // The inner block destroys the context before the bitmap is deselected, so that pending
        // drawing reaches it first.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (gc) {
            const MessageIconGeometry g = messageIconGeometry(kind, side);
            const wxColour colour = messageIconColour(kind);
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            gc->Translate(g.margin, g.margin);

            const wxGraphicsPath outline = outlinePath(*gc, g);
            strokeGlow(*gc, outline, colour, g.outlineWidth, g.glowStep);
            gc->SetBrush(wxBrush(appearance::mixColour(background, colour, 0.12)));
            gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(colour).Width(g.outlineWidth).Join(wxJOIN_ROUND)));
            gc->FillPath(outline, wxODDEVEN_RULE);
            gc->StrokePath(outline);

            const wxGraphicsPath glyph = glyphPath(*gc, g);
            strokeGlow(*gc, glyph, colour, g.glyphWidth, g.glowStep);
            gc->SetPen(roundPen(*gc, colour, g.glyphWidth));
            gc->StrokePath(glyph);

            if (g.dotCentre) {
                // A circle stroked as wide as it is across draws a filled dot.
                wxGraphicsPath dot = gc->CreatePath();
                // The stroke reaches half its width to either side of the radius, so the dot comes
                // out twice dotDiameter across: 2.2 gives about 4.4.
                dot.AddCircle(g.dotCentre->m_x, g.dotCentre->m_y, g.dotDiameter / 2);
                strokeGlow(*gc, dot, colour, g.dotDiameter, g.glowStep);
                gc->SetPen(roundPen(*gc, colour, g.dotDiameter));
                gc->StrokePath(dot);
            }
        }
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace ui

/*
 * Renders a glow's strokes once into an alpha-only Cairo image and later fills a colour through
 * it. build() replaces the former mask and records the area and resolution, which paint() needs to
 * put the mask back at its place and size in the widget. The object owns the surface.
 */
#include "ui/controls/cairo_glow_mask.h"

#include <wx/graphics.h>

#include <cmath>

namespace ui {

CairoGlowMask::~CairoGlowMask() { clear(); }

void CairoGlowMask::clear() {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
}

void CairoGlowMask::build(const wxGraphicsPath& path, const wxRect2DDouble& area, double resolution,
                          const std::vector<GlowStroke>& strokes) {
    clear();
    area_ = area;
    resolution_ = resolution;
    const int maskWidth = static_cast<int>(std::ceil(area.m_width * resolution));
    const int maskHeight = static_cast<int>(std::ceil(area.m_height * resolution));
    // The old mask is already gone here, so empty() holds and paint() draws nothing.
    if (maskWidth <= 0 || maskHeight <= 0 || strokes.empty()) return;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, maskWidth, maskHeight);
    cairo_t* cairo = cairo_create(surface_);
    cairo_scale(cairo, resolution, resolution);
    // Cairo applies the latest transform to a point first, so this shift happens before the
    // scaling: with origin 10 and resolution 0.5, x = 30 lands on mask pixel 10.
    cairo_translate(cairo, -area.m_x, -area.m_y);
    auto* native = static_cast<cairo_path_t*>(path.GetNativePath());
    if (native) cairo_append_path(cairo, native);
    path.UnGetNativePath(native);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    // The same strokes as drawn straight on the widget, widest and faintest first.
    for (const GlowStroke& stroke : strokes) {
        cairo_set_source_rgba(cairo, 0, 0, 0, stroke.alpha / 255.0);
        cairo_set_line_width(cairo, stroke.width);
        // Keeps the path for the next stroke; cairo_stroke would clear it.
        cairo_stroke_preserve(cairo);
    }
    cairo_destroy(cairo);
    cairo_surface_flush(surface_);
}

void CairoGlowMask::paint(cairo_t* cairo, const wxColour& colour, double strength) const {
    if (!surface_ || !cairo || strength <= 0) return;
    cairo_save(cairo);
    cairo_set_source_rgba(cairo, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          strength * colour.Alpha() / 255.0);
    cairo_translate(cairo, area_.m_x, area_.m_y);
    cairo_scale(cairo, 1 / resolution_, 1 / resolution_);
    cairo_mask_surface(cairo, surface_, 0, 0);
    cairo_restore(cairo);
}

}  // namespace ui

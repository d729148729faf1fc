#pragma once

#include <cairo.h>

#include <vector>

#include <wx/colour.h>
#include <wx/geometry.h>

#include "ui/controls/pulse_logo_motion.h"

class wxGraphicsPath;

namespace ui {

// The strokes of a glow drawn once into an alpha mask; painting it afterwards is a
// single masked fill in the glow's colour instead of seven wide strokes.
class CairoGlowMask {
public:
    CairoGlowMask() = default;
    ~CairoGlowMask();
    CairoGlowMask(const CairoGlowMask&) = delete;
    CairoGlowMask& operator=(const CairoGlowMask&) = delete;

    // Strokes `path` (widget pixels) with `strokes` into a mask covering `area` of
    // the widget, held at `resolution` mask pixels per widget pixel.
    void build(const wxGraphicsPath& path, const wxRect2DDouble& area, double resolution,
               const std::vector<GlowStroke>& strokes);
    void clear();
    bool empty() const { return surface_ == nullptr; }
    // Paints `colour` through the mask with `strength` (0 to 1) of its alpha.
    void paint(cairo_t* cairo, const wxColour& colour, double strength) const;

private:
    cairo_surface_t* surface_ = nullptr;
    wxRect2DDouble area_;
    double resolution_ = 1;
};

}  // namespace ui

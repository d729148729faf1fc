#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "appearance/fonts.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "themed_gui_environment.h"
#include "ui/controls/cairo_text_outline.h"
#include "ui/controls/pulse_logo_painter.h"

namespace {

// One frame of the logo drawn off screen, as an image.
wxImage drawFrame(double seconds, bool bloom, bool dark, ui::PulseGlowCache* cache) {
    const wxSize size(260, 74);
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        const wxColour background = dark ? wxColour(24, 26, 32) : wxColour(242, 243, 246);
        gc->SetBrush(wxBrush(background));
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->DrawRectangle(0, 0, size.x, size.y);
        wxFont font = appearance::headlineFont(21, 700);
        font.SetPixelSize(wxSize(0, 28));
        auto* cairo = static_cast<cairo_t*>(gc->GetNativeContext());
        const auto outline = ui::buildCairoTextOutline(cairo, font.GetNativeFontInfo()->description, "QX");
        const ui::PulseFrame frame{size, 1.0, seconds, false, dark, bloom, background, wxColour(40, 170, 255)};
        ui::drawPulseLogo(*gc, frame, outline, font, cache);
    }
    return bitmap.ConvertToImage();
}

struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference difference(const wxImage& a, const wxImage& b) {
    Difference found;
    const unsigned char* left = a.GetData();
    const unsigned char* right = b.GetData();
    const int count = a.GetWidth() * a.GetHeight() * 3;
    long total = 0;
    for (int i = 0; i < count; ++i) {
        const int step = std::abs(left[i] - right[i]);
        found.largest = std::max(found.largest, step);
        total += step;
    }
    found.mean = static_cast<double>(total) / count;
    return found;
}

TEST(PulseLogoGlow, PaintedFromTheCacheItLooksAsWhenStrokedEachFrame) {
    appearance::setUpFonts();
    for (const bool dark : {true, false}) {
        ui::PulseGlowCache cache;
        // Whole fifths of a second, where the cached wave glow is the wave's own;
        // the breathing changes the word mark's strength between them.
        for (const double seconds : {0.0, 0.6, 1.4, 2.0}) {
            const wxImage stroked = drawFrame(seconds, true, dark, nullptr);
            const wxImage cached = drawFrame(seconds, true, dark, &cache);
            const wxImage plain = drawFrame(seconds, false, dark, nullptr);
            // Rounding in the mask and the wave's glow held at half resolution make
            // single pixels differ by a few levels, far less than the glow itself.
            const Difference fromCache = difference(stroked, cached);
            const Difference fromPlain = difference(stroked, plain);
            EXPECT_LE(fromCache.largest, 24) << dark << " " << seconds;
            EXPECT_LT(fromCache.mean, 1.0) << dark << " " << seconds;
            EXPECT_GT(fromPlain.largest, 2 * fromCache.largest) << "the glow is there at all";
        }
    }
}

}  // namespace

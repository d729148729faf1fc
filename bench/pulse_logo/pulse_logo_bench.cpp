// Cost of one pulse logo frame at its sidebar size (glows stroked each frame, glows
// painted from the widget's cache, no glow), and of the word-mark outline that the
// widget keeps between frames instead of rebuilding it.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "appearance/fonts.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/controls/cairo_text_outline.h"
#include "ui/controls/pulse_logo_painter.h"

namespace {

// Draws the logo into an off-screen bitmap and prints average times in microseconds. main starts
// the toolkit, sets up fonts and theme, and builds one graphics context, font and outline that all
// the frames share. Each measured piece of work is a lambda given to microsecondsPer, which passes
// it the round number and divides the total time by the number of rounds.
template <typename Work>
double microsecondsPer(int rounds, Work work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) work(i);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "pulse_logo_bench: no display (run it under scripts/with-xvfb)\n");
        return 1;
    }
    {
        appearance::setUpFonts();
        appearance::ThemeRegistry registry;
        appearance::selectTheme(1);
        const wxSize size(260, 74);
        wxBitmap bitmap(size.x, size.y, 24);
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);

        wxFont font = appearance::headlineFont(21, 700);
        font.SetPixelSize(wxSize(0, 28));
        // GetNativeContext returns an untyped pointer, so this cast holds only while the graphics
        // context is backed by Cairo, as it is in wxGTK.
        auto* cairo = static_cast<cairo_t*>(gc->GetNativeContext());
        const auto outline = ui::buildCairoTextOutline(cairo, font.GetNativeFontInfo()->description, "QX");

        // These outlines are thrown away. The frames below use the one built above, so their times
        // leave this cost out.
        const double outlineCost = microsecondsPer(200, [&](int) {
            ui::buildCairoTextOutline(cairo, font.GetNativeFontInfo()->description, "QX");
        });
        const wxColour background = appearance::themeForPainting().Chrome();
        struct Variant {
            const char* name;
            bool bloom;
            bool cached;
        };
        for (const Variant variant : {Variant{"bloom_stroked", true, false}, Variant{"bloom_cached", true, true},
                                      Variant{"plain", false, false}}) {
            // A new cache for each variant, so filling it falls inside the timed rounds and is
            // averaged over the 300 frames.
            ui::PulseGlowCache cache;
            const double frameCost = microsecondsPer(300, [&](int i) {
                // Covers the previous frame, and adds the same fill cost to all three variants.
                gc->SetBrush(wxBrush(background));
                gc->SetPen(*wxTRANSPARENT_PEN);
                gc->DrawRectangle(0, 0, size.x, size.y);
                // The third value moves on by 0.033 a round, from 0 to 9.867 at round 299, so no
                // two frames get the same input.
                const ui::PulseFrame frame{size, 1.0, i * 0.033, false, true, variant.bloom, background,
                                           appearance::EffectiveAccent()};
                ui::drawPulseLogo(*gc, frame, outline, font, variant.cached ? &cache : nullptr);
                // Inside the timed work, so that drawing still pending is counted with its own
                // frame.
                gc->Flush();
            });
            std::printf("pulse_logo_frame_%s: %.1f us\n", variant.name, frameCost);
        }
        std::printf("pulse_logo_outline_build: %.1f us\n", outlineCost);
        // The context draws through dc, so it goes before the bitmap is taken out of dc. The block
        // then ends, destroying the other drawing objects before wxEntryCleanup.
        gc.reset();
        dc.SelectObject(wxNullBitmap);
    }
    wxEntryCleanup();
    return 0;
}

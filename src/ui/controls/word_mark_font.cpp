#include "ui/controls/word_mark_font.h"

#include <pango/pango.h>
#include <wx/fontutil.h>

#include <cmath>

#include "appearance/fonts.h"

namespace ui {

namespace {

constexpr int kPointSize = 21;
constexpr int kWeight = 700;
constexpr double kEmPixels = 28;

}  // namespace

wxFont wordMarkFont(double scale) {
    wxFont font = appearance::headlineFont(kPointSize, kWeight);
    // A setter gives this font data of its own, so the size below changes no other
    // copy of the headline font. Building a wxFont from the description instead would
    // turn the size back into points.
    font.SetNumericWeight(kWeight);
    if (const wxNativeFontInfo* native = font.GetNativeFontInfo()) {
        pango_font_description_set_absolute_size(native->description,
                                                 static_cast<double>(std::lround(kEmPixels * scale) * PANGO_SCALE));
    }
    return font;
}

}  // namespace ui

#include "appearance/text_fit.h"

#include <wx/graphics.h>

#include <algorithm>

namespace appearance {

namespace {

// No text of more characters than this is measured whole: even the narrowest glyphs
// are about a pixel wide, so a longer prefix never fits and a name of megabytes costs
// no more than one of a few hundred characters.
std::size_t measurableLength(double maxWidth) {
    return static_cast<std::size_t>(std::clamp(maxWidth, 0.0, 1e6)) * 2 + 16;
}

}  // namespace

wxString ellipsizeToWidth(const wxString& text, double maxWidth,
                          const std::function<double(const wxString&)>& measureWidth) {
    if (text.empty()) return text;
    const std::size_t limit = measurableLength(maxWidth);
    if (text.length() <= limit && measureWidth(text) <= maxWidth) return text;
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    // The longest prefix that fits beside the ellipsis, found by halving: a prefix that
    // fits means every shorter one does too.
    std::size_t fits = 0;
    std::size_t tooLong = std::min(text.length(), limit + 1);
    while (tooLong - fits > 1) {
        const std::size_t middle = fits + (tooLong - fits) / 2;
        if (measureWidth(text.Left(middle) + ellipsis) <= maxWidth) fits = middle;
        else tooLong = middle;
    }
    return fits == 0 ? ellipsis : text.Left(fits) + ellipsis;
}

wxString ellipsizeToWidth(wxGraphicsContext& gc, const wxString& text, double maxWidth) {
    return ellipsizeToWidth(text, maxWidth, [&gc](const wxString& candidate) {
        double width = 0, height = 0;
        gc.GetTextExtent(candidate, &width, &height);
        return width;
    });
}

}  // namespace appearance

#include "appearance/text_fit.h"

#include <wx/graphics.h>

namespace appearance {

wxString ellipsizeToWidth(const wxString& text, double maxWidth,
                          const std::function<double(const wxString&)>& measureWidth) {
    if (text.empty() || measureWidth(text) <= maxWidth) return text;
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    wxString shortened = text;
    while (!shortened.empty()) {
        shortened.RemoveLast();
        if (shortened.empty()) break;
        const wxString candidate = shortened + ellipsis;
        if (measureWidth(candidate) <= maxWidth) return candidate;
    }
    return ellipsis;
}

wxString ellipsizeToWidth(wxGraphicsContext& gc, const wxString& text, double maxWidth) {
    return ellipsizeToWidth(text, maxWidth, [&gc](const wxString& candidate) {
        double width = 0, height = 0;
        gc.GetTextExtent(candidate, &width, &height);
        return width;
    });
}

}  // namespace appearance

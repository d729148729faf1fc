#pragma once

#include <wx/string.h>

#include <functional>

class wxGraphicsContext;

namespace appearance {

// The text unchanged when it is empty or fits maxWidth as measured; otherwise the
// longest prefix that fits with "…" appended, or "…" alone. The prefix is found by
// bisection, and a text far longer than could ever fit is not measured whole, so the
// cost grows with the logarithm of the width, not with the length of the text.
wxString ellipsizeToWidth(const wxString& text, double maxWidth,
                          const std::function<double(const wxString&)>& measureWidth);

// The same, measured with the context's current font.
wxString ellipsizeToWidth(wxGraphicsContext& gc, const wxString& text, double maxWidth);

}  // namespace appearance

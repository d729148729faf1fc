#pragma once

#include <wx/window.h>

#include <cstddef>

namespace ui {

// A bar that fills from the left in the accent colour over the field colour, as far
// as the work done; both colours come from the theme at each paint.
class ThemedProgressBar : public wxWindow {
public:
    explicit ThemedProgressBar(wxWindow* parent);

    // `total` 0 shows an empty bar (the amount is not known yet).
    void setProgress(std::size_t done, std::size_t total);
    double fraction() const { return fraction_; }

private:
    void onPaint(wxPaintEvent& event);

    double fraction_ = 0;
};

}  // namespace ui

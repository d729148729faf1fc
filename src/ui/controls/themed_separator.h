#pragma once

#include <wx/panel.h>

namespace ui {

// A thin line in the field colour, one pixel (converted) thick.
class ThemedSeparator : public wxPanel {
public:
    ThemedSeparator(wxWindow* parent, wxOrientation orientation);
    ~ThemedSeparator() override;

    void restyle();
};

}  // namespace ui

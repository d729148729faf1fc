#pragma once

#include <wx/odcombo.h>

namespace ui {

// A drop-down choice drawn in the theme's colours. Read-only unless made editable;
// items are handled with the combo box's own Append, SetSelection and GetSelection, and
// its own keys (arrows, Home, End and the page keys choose; Alt+Down opens the list).
class ThemedChoice : public wxOwnerDrawnComboBox {
public:
    explicit ThemedChoice(wxWindow* parent, bool editable = false);
    ~ThemedChoice() override;

    // Takes the current theme's colours and redraws the arrow.
    void restyle();

protected:
    void PrepareBackground(wxDC& dc, const wxRect& rect, int flags) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;

private:
    void onPaint(wxPaintEvent& event);
    void updateArrow();

    int arrowHeight_ = 0;  // the control height the arrow bitmap was made for
};

}  // namespace ui

#pragma once

#include <wx/panel.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/controls/list_box_geometry.h"

namespace ui {

// A self-drawn single-selection list: one text per row with an optional right-aligned
// secondary text, and a thin scroll bar of its own when the rows do not fit. Clicking
// a new row, or moving to it with the arrow, Home, End and page keys, sends wxEVT_LISTBOX
// with the row as integer value; the focused list marks its selected row.
class ThemedListBox : public wxPanel {
public:
    ThemedListBox(wxWindow* parent, int visibleRows);
    ~ThemedListBox() override;

    void append(const wxString& text, const wxString& secondaryText = wxString());
    void clear();
    void deleteRow(int index);
    // No event; an index outside the rows clears the selection.
    void setSelection(int index);
    int selection() const { return selection_; }
    int count() const { return static_cast<int>(items_.size()); }
    int scrollOffset() const { return offset_; }
    void restyle();

    // The geometry of the current state, in physical pixels.
    ListBoxGeometry geometry() const;

private:
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onWheel(wxMouseEvent& event);
    void onSize(wxSizeEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onKeyDown(wxKeyEvent& event);
    // Selects the row as the user did and tells about it when it is a new one.
    void choose(int row);
    void setOffset(int offset);

    std::vector<std::pair<wxString, wxString>> items_;
    int selection_ = -1;
    int hoveredRow_ = -1;
    int offset_ = 0;
    bool thumbHovered_ = false;
    bool dragging_ = false;
    int dragAnchor_ = 0;
};

}  // namespace ui

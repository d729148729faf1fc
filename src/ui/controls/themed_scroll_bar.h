#pragma once

#include <wx/panel.h>

#include <functional>

#include "ui/controls/scroll_bar_geometry.h"

namespace ui {

// A thin stand-alone vertical scroll bar. The owner sets its state with setScrollbar
// and hears of the user's scrolling through the on-scroll callback.
class ThemedScrollBar : public wxPanel {
public:
    explicit ThemedScrollBar(wxWindow* parent);
    ~ThemedScrollBar() override;

    // Sets the whole state without calling the callback.
    void setScrollbar(int position, int thumbSize, int range, int pageSize);
    // Moves to a position, calling the callback when it changed.
    void scrollTo(int position);
    void setOnScroll(std::function<void(int)> callback) { onScroll_ = std::move(callback); }
    int position() const { return position_; }
    int pageSize() const { return pageSize_; }

    ScrollBarGeometry geometry() const;

private:
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);

    int position_ = 0;
    int thumbSize_ = 0;
    int range_ = 0;
    int pageSize_ = 0;
    bool hovered_ = false;
    bool dragging_ = false;
    int dragAnchor_ = 0;
    std::function<void(int)> onScroll_;
};

}  // namespace ui

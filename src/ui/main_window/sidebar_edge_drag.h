#pragma once

#include <wx/event.h>

class wxTopLevelWindow;
class wxWindow;

namespace ui {

class Sidebar;

// Widens or narrows the sidebar when its right edge is dragged. The handle is the
// strip of the content panel's margin that borders the sidebar, so the sidebar's own
// layout stays as it is; the width is saved when the drag ends.
class SidebarEdgeDrag : public wxEvtHandler {
public:
    static constexpr int kHandleWidth = 6;  // DIP

    SidebarEdgeDrag(wxTopLevelWindow& frame, Sidebar& sidebar, wxWindow& contentPanel);
    ~SidebarEdgeDrag() override;
    SidebarEdgeDrag(const SidebarEdgeDrag&) = delete;
    SidebarEdgeDrag& operator=(const SidebarEdgeDrag&) = delete;

    bool dragging() const { return dragging_; }

private:
    bool onHandle(const wxMouseEvent& event) const;
    void onLeftDown(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onLeave(wxMouseEvent& event);
    void finish();

    wxTopLevelWindow& frame_;
    Sidebar& sidebar_;
    wxWindow& handleArea_;
    bool dragging_ = false;
    int startScreenX_ = 0;
    int startWidth_ = 0;
};

}  // namespace ui

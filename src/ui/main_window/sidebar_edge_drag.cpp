/*
 * Turns mouse events on the content panel's left strip into a new sidebar width. A press on the
 * strip records the starting position and width and captures the mouse, each move works out the
 * width from those two values, and the release or loss of the capture saves it. The handlers are
 * bound to a window this object doesn't own, so the destructor unbinds them and the panel must
 * still exist then.
 */
#include "ui/main_window/sidebar_edge_drag.h"

#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "appearance/dip_scale.h"
#include "config/app_config.h"
#include "ui/main_window/sidebar.h"
#include "ui/window_fit.h"

namespace ui {

SidebarEdgeDrag::SidebarEdgeDrag(wxTopLevelWindow& frame, Sidebar& sidebar, wxWindow& contentPanel)
    : frame_(frame), sidebar_(sidebar), handleArea_(contentPanel) {
    handleArea_.Bind(wxEVT_LEFT_DOWN, &SidebarEdgeDrag::onLeftDown, this);
    handleArea_.Bind(wxEVT_MOTION, &SidebarEdgeDrag::onMotion, this);
    handleArea_.Bind(wxEVT_LEFT_UP, &SidebarEdgeDrag::onLeftUp, this);
    handleArea_.Bind(wxEVT_MOUSE_CAPTURE_LOST, &SidebarEdgeDrag::onCaptureLost, this);
    handleArea_.Bind(wxEVT_LEAVE_WINDOW, &SidebarEdgeDrag::onLeave, this);
}

SidebarEdgeDrag::~SidebarEdgeDrag() {
    handleArea_.Unbind(wxEVT_LEFT_DOWN, &SidebarEdgeDrag::onLeftDown, this);
    handleArea_.Unbind(wxEVT_MOTION, &SidebarEdgeDrag::onMotion, this);
    handleArea_.Unbind(wxEVT_LEFT_UP, &SidebarEdgeDrag::onLeftUp, this);
    handleArea_.Unbind(wxEVT_MOUSE_CAPTURE_LOST, &SidebarEdgeDrag::onCaptureLost, this);
    handleArea_.Unbind(wxEVT_LEAVE_WINDOW, &SidebarEdgeDrag::onLeave, this);
}

// At 100 % scaling, x from 0 to 5 is on the handle and 6 is not.
bool SidebarEdgeDrag::onHandle(const wxMouseEvent& event) const {
    return event.GetX() >= 0 && event.GetX() < static_cast<int>(appearance::dip(&handleArea_, kHandleWidth));
}

void SidebarEdgeDrag::onLeftDown(wxMouseEvent& event) {
    event.Skip();
    if (!onHandle(event)) return;
    dragging_ = true;
    // Screen coordinates, because the content panel itself moves as the sidebar changes width and
    // its own coordinates would shift under a still mouse.
    startScreenX_ = handleArea_.ClientToScreen(event.GetPosition()).x;
    startWidth_ = sidebar_.GetSize().x;
    // With the capture, moves and the release still arrive when the pointer leaves the panel.
    handleArea_.CaptureMouse();
}

void SidebarEdgeDrag::onMotion(wxMouseEvent& event) {
    event.Skip();
    if (!dragging_) {
        handleArea_.SetCursor(onHandle(event) ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
        return;
    }
    // Measured from the start of the drag, so errors don't add up: a start width of 220 with the
    // mouse moved from 500 to 530 gives 250.
    const int wanted = startWidth_ + handleArea_.ClientToScreen(event.GetPosition()).x - startScreenX_;
    // The content keeps the width its own layout needs.
    const int room = frame_.GetClientSize().x - handleArea_.GetSizer()->GetMinSize().x;
    const auto d = [this](int length) { return static_cast<int>(appearance::dip(&sidebar_, length)); };
    const int width = draggedSidebarWidth(wanted, d(AppConfig::kMinSidebarWidth), d(AppConfig::kMaxSidebarWidth), room);
    if (width == sidebar_.GetSize().x) return;
    // Back from pixels to DIP, rounded to the nearest: 301 pixels at a scale of 1.5 are 200.67,
    // stored as 201.
    sidebar_.setBaseWidth(static_cast<int>(width / appearance::dipScale(&sidebar_) + 0.5));
    frame_.Layout();
    // The frame's smallest size follows the sidebar's new minimum width, so the window can't be
    // made too small for its content.
    frame_.SetMinSize(frame_.ClientToWindowSize(frame_.GetSizer()->GetMinSize()));
}

void SidebarEdgeDrag::onLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (!dragging_) return;
    // wxWidgets reports an error when a window releases a capture it doesn't hold.
    if (handleArea_.HasCapture()) handleArea_.ReleaseMouse();
    finish();
}

// The capture is already gone here, so the drag only has to end; nothing is released.
void SidebarEdgeDrag::onCaptureLost(wxMouseCaptureLostEvent&) { finish(); }

void SidebarEdgeDrag::onLeave(wxMouseEvent& event) {
    event.Skip();
    if (!dragging_) handleArea_.SetCursor(wxNullCursor);
}

// Does nothing unless a drag is running, so the width is saved once however the drag ends.
void SidebarEdgeDrag::finish() {
    if (!dragging_) return;
    dragging_ = false;
    sidebar_.saveBaseWidth();
}

}  // namespace ui

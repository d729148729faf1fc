/*
 * Hands a window synthetic mouse events through its own handler chain, each built on one helper,
 * so that motion is preceded by an enter and a press by both.
 */
#include "widget_input.h"

#include <wx/window.h>

namespace gallery {

namespace {

void sendMouse(wxWindow& window, wxEventType type, const wxPoint& at) {
    wxMouseEvent event(type);
    event.SetEventObject(&window);
    event.SetPosition(at);
    if (type == wxEVT_LEFT_DOWN) event.m_leftDown = true;
    window.GetEventHandler()->ProcessEvent(event);
}

}  // namespace

void sendPointerEnter(wxWindow& window) { sendMouse(window, wxEVT_ENTER_WINDOW, wxPoint(0, 0)); }

void sendPointerMotion(wxWindow& window, const wxPoint& at) {
    sendPointerEnter(window);
    sendMouse(window, wxEVT_MOTION, at);
}

void sendWheel(wxWindow& window, int notches) {
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(&window);
    // Rotation is counted in units of the delta: 2 notches give 240 / 120 = 2 steps, -1 gives
    // -120.
    wheel.m_wheelRotation = notches * 120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    window.GetEventHandler()->ProcessEvent(wheel);
}

void sendPressWhenShown(wxWindow& window, const wxPoint& at) {
    window.CallAfter([&window, at] {
        sendPointerMotion(window, at);
        sendMouse(window, wxEVT_LEFT_DOWN, at);
    });
}

}  // namespace gallery

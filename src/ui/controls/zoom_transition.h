#pragma once

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>

#include "ui/controls/pixel_rect.h"

class wxWindow;

namespace ui {

class ZoomStandIn;

// Animates a top-level window growing out of, or shrinking into, a rectangle on the
// screen. The window is moved off the screen meanwhile and a picture of it, taken once
// per run, is scaled (and faded where a compositor allows) in a stand-in window that
// takes no input. Without a picture the run completes at once.
class WinZoomTransition : public wxEvtHandler {
public:
    WinZoomTransition();
    ~WinZoomTransition() override;
    WinZoomTransition(const WinZoomTransition&) = delete;
    WinZoomTransition& operator=(const WinZoomTransition&) = delete;

    // `from` in screen pixels. A run already going on for the same window continues
    // from its progress in the new direction.
    void start(wxWindow* window, const PixelRect& from, bool closing, std::function<void()> completion);
    // Ends any run at once without its completion and puts the window back.
    void stop();

    bool isRunning() const { return window_ != nullptr; }
    bool isClosing() const { return closing_; }
    bool timerRunning() const { return timer_.IsRunning(); }
    double progress() const { return progress_; }
    // The stand-in window, or null before the first run.
    wxWindow* standIn() const;

private:
    void onTimer(wxTimerEvent& event);
    bool takePicture();
    void showFrame(double eased);
    void finish();
    void cloak();
    void uncloak();

    wxTimer timer_;
    bool closing_ = false;
    std::function<void()> completion_;
    double progress_ = 0;
    double progressAtStart_ = 0;
    std::chrono::steady_clock::time_point startTime_;
    PixelRect from_;
    PixelRect to_;
    PixelRect bounds_;  // the stand-in's place: both rectangles
    wxWindow* window_ = nullptr;
    wxWeakRef<ZoomStandIn> standIn_;
    wxBitmap picture_;
    bool cloaked_ = false;
};

}  // namespace ui

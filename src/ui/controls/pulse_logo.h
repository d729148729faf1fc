#pragma once

#include <wx/panel.h>
#include <wx/timer.h>

#include <chrono>
#include <optional>

#include "ui/controls/animation_gate.h"
#include "ui/controls/pulse_logo_painter.h"
#include "ui/controls/text_outline.h"

class wxGraphicsContext;

namespace ui {

// The animated word mark with waves at the top of the sidebar and in the About window.
// It repaints about 30 times a second while its window is active, a few times a
// second while it is not, and not at all while hidden, minimised or covered; a
// click opens the project website.
class PulseLogo : public wxPanel {
public:
    explicit PulseLogo(wxWindow* parent);
    ~PulseLogo() override;

    bool isAnimating() const { return timer_.IsRunning(); }
    // Milliseconds between frames while animating.
    int frameMs() const { return timer_.IsRunning() ? timer_.GetInterval() : 0; }
    bool isHovered() const { return hovered_; }
    // Seconds into the current breathing cycle.
    double elapsedSeconds() const;

private:
    void onPaint(wxPaintEvent& event);
    void onTimer(wxTimerEvent& event);
    void onShow(wxShowEvent& event);
    void onLeftDown(wxMouseEvent& event);
    // Runs the timer at `frameMs` (0: stops it); a start from rest begins a new cycle.
    void setPace(int frameMs);
    // The word mark's font and outline for the scale, rebuilt only when the scale
    // changed noticeably.
    const std::optional<TextOutline>& outline(wxGraphicsContext& gc, double scale);

    wxTimer timer_;
    std::chrono::steady_clock::time_point start_;
    bool hovered_ = false;
    wxFont font_;
    std::optional<TextOutline> outline_;
    double outlineScale_ = 0;  // 0: nothing built yet
    PulseGlowCache glow_;
    AnimationGate gate_;
};

}  // namespace ui

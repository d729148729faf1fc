#pragma once

#include <wx/panel.h>
#include <wx/timer.h>

#include <chrono>
#include <optional>

#include "ui/controls/pulse_logo_painter.h"
#include "ui/controls/text_outline.h"

class wxGraphicsContext;

namespace ui {

// The animated word mark with waves at the top of the sidebar and in the About window.
// It repaints about 30 times a second while it can be seen and stops while hidden or
// minimised; a click opens the project website.
class PulseLogo : public wxPanel {
public:
    explicit PulseLogo(wxWindow* parent);
    ~PulseLogo() override;

    bool isAnimating() const { return timer_.IsRunning(); }
    bool isHovered() const { return hovered_; }
    // Seconds into the current breathing cycle.
    double elapsedSeconds() const;

private:
    void onPaint(wxPaintEvent& event);
    void onTimer(wxTimerEvent& event);
    void onShow(wxShowEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void startAnimation();
    bool canBeSeen() const;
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
};

}  // namespace ui

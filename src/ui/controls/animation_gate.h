#pragma once

#include <wx/event.h>

#include <functional>
#include <memory>

#include "ui/controls/animation_pace.h"

class wxTopLevelWindow;
class wxWindow;

namespace ui {

class WindowCoverage;

// Watches the window an animated widget sits in (shown, minimised, covered, active)
// and tells the widget how fast to animate whenever that changes.
class AnimationGate {
public:
    // `paceChanged` gets the frame interval in milliseconds, 0 to stop.
    AnimationGate(wxWindow& widget, std::function<void(int frameMs)> paceChanged);
    ~AnimationGate();
    AnimationGate(const AnimationGate&) = delete;
    AnimationGate& operator=(const AnimationGate&) = delete;

    AnimationView view() const;
    int frameMs() const { return animationFrameMs(view()); }
    // Looks again and reports the pace (later events re-evaluate on their own).
    void update();

private:
    void onIconize(wxIconizeEvent& event);
    void onActivate(wxActivateEvent& event);
    void onShow(wxShowEvent& event);

    wxWindow& widget_;
    wxTopLevelWindow* top_ = nullptr;
    std::unique_ptr<WindowCoverage> coverage_;
    std::function<void(int)> paceChanged_;
};

}  // namespace ui

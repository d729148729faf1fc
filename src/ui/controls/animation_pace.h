#pragma once

namespace ui {

// What an animated widget knows of its window.
struct AnimationView {
    bool shownOnScreen = false;  // the widget and all its parents are shown
    bool minimised = false;
    bool covered = false;        // other windows hide the whole window
    bool active = false;         // the window has the focus
};

// Milliseconds between two frames of a continuous animation, 0 when it should stop:
// full speed while the window is active, a few frames a second while it is not, and
// none at all while nobody can see it.
int animationFrameMs(const AnimationView& view);

constexpr int kActiveFrameMs = 33;
constexpr int kInactiveFrameMs = 400;

}  // namespace ui

/*
 * Picks the frame interval from the window's state, testing visibility before focus.
 */
#include "ui/controls/animation_pace.h"

namespace ui {

int animationFrameMs(const AnimationView& view) {
    if (!view.shownOnScreen || view.minimised || view.covered) return 0;
    return view.active ? kActiveFrameMs : kInactiveFrameMs;
}

}  // namespace ui

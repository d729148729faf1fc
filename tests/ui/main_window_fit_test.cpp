#include <gtest/gtest.h>

#include "ui/window_fit.h"

namespace {

using ui::PixelRect;

TEST(WindowFit, AWindowLargerThanTheWorkAreaShrinksAndMovesInside) {
    const PixelRect laptop{0, 0, 1366, 740};  // below a 28 px panel
    struct Case {
        PixelRect window;
        PixelRect fitted;
    };
    const Case cases[] = {
        {{43, 0, 1280, 811}, {43, 0, 1280, 740}},      // too tall: the title bar stays on screen
        {{-20, -30, 1400, 811}, {0, 0, 1366, 740}},    // too large both ways
        {{200, 100, 1200, 700}, {166, 40, 1200, 700}}, // fits, but hangs over the right and bottom edges
        {{10, 10, 960, 640}, {10, 10, 960, 640}},      // fits where it is: unchanged
    };
    for (const Case& c : cases) EXPECT_EQ(ui::fittedToWorkArea(c.window, laptop), c.fitted) << c.window.x;
    const PixelRect lowered{0, 28, 1366, 740};
    EXPECT_EQ(ui::fittedToWorkArea({0, 0, 1280, 811}, lowered), (PixelRect{0, 28, 1280, 740}));
    EXPECT_EQ(ui::fittedToWorkArea({5, 5, 3000, 3000}, PixelRect{}), (PixelRect{5, 5, 3000, 3000}))
        << "no work area known: nothing to fit to";
}

TEST(WindowFit, TheSidebarDragStaysWithinItsLimitsAndTheWindow) {
    struct Case {
        int wanted, room, width;
    };
    for (const Case& c : {Case{300, 1000, 300}, Case{100, 1000, 180}, Case{900, 1000, 480}, Case{400, 250, 250},
                          Case{400, 120, 180}})
        EXPECT_EQ(ui::draggedSidebarWidth(c.wanted, 180, 480, c.room), c.width) << c.wanted << " in " << c.room;
}

}  // namespace

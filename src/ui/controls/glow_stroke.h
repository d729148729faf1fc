#pragma once

namespace ui {

// One stroke of a glow along a path; a glow's strokes are drawn widest and faintest first.
struct GlowStroke {
    int alpha = 0;
    double width = 0;
};

}  // namespace ui

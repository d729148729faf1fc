#pragma once

#include <vector>

namespace ui {

// A text turned into a vector outline, relative to the top-left of the outline's box.
enum class OutlineKind { Move, Line, Curve };

struct OutlineItem {
    double x = 0;
    double y = 0;
    OutlineKind kind = OutlineKind::Move;
    bool closesFigure = false;  // the figure is closed after this item
};

// Three consecutive Curve items form one cubic Bézier segment (two control points
// and the end point).
struct TextOutline {
    std::vector<OutlineItem> items;
    int width = 0;
    int height = 0;
};

}  // namespace ui

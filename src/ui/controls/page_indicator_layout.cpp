/*
 * Places the page dots in a row beside the range text, finds the dot under a pointer position and
 * words the range text.
 */
#include "ui/controls/page_indicator_layout.h"

#include <algorithm>
#include <cstdio>

namespace ui {

double PageIndicatorLayout::rowWidth() const {
    if (pageCount < 2) return 0;
    const auto n = static_cast<double>(pageCount);
    return (n - 1) * 8 * scale + n * dotDiameter();
}

double PageIndicatorLayout::startX() const {
    const double row = rowWidth();
    const double centred = (clientWidth - row) / 2;
    // The row's left edge when it ends 16 before the text, which itself ends 12 before the right
    // edge.
    const double beforeText = clientWidth - 12 * scale - textWidth - 16 * scale - row;
    return std::max(12 * scale, std::min(centred, beforeText));
}

long long PageIndicatorLayout::hitTest(double x) const {
    if (pageCount <= 1) return -1;
    // Moving the origin back by half the gap of 8 gives each dot a cell of 15 with 4 on either
    // side, so there are no dead spots between dots.
    const double q = x - startX() + 4 * scale;
    if (q < 0) return -1;
    const auto index = static_cast<unsigned long long>(q / pitch());
    return index < pageCount ? static_cast<long long>(index) : -1;
}

std::string pageRangeText(long long first, long long last, long long total) {
    if (total == 0) return {};
    char text[80];
    if (first < last) std::snprintf(text, sizeof text, "%lld-%lld/%lld", first, last, total);
    else std::snprintf(text, sizeof text, "%lld/%lld", last, total);
    return text;
}

}  // namespace ui

#pragma once

#include <cstdint>
#include <string>

namespace ui {

// Where the dots of a PageIndicator lie; s is the DPI scale factor.
struct PageIndicatorLayout {
    std::uint64_t pageCount = 0;
    int clientWidth = 0;
    int textWidth = 0;  // the range text's width, 0 without text
    double scale = 1.0;

    double dotDiameter() const { return 7 * scale; }
    double pitch() const { return 15 * scale; }
    double rowWidth() const;
    // Left edge of the first dot: centred, moved left when the text would be in the
    // way, never nearer than 12 s to the left edge.
    double startX() const;
    double dotLeft(std::uint64_t index) const { return startX() + static_cast<double>(index) * pitch(); }
    // The dot under x, -1 for none; there are no dots for a single page.
    long long hitTest(double x) const;
};

// "first-last/total", "last/total" when only one item is shown, empty when total is 0.
std::string pageRangeText(long long first, long long last, long long total);

}  // namespace ui

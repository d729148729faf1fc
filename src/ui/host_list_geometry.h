#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/host_list_rows.h"

namespace ui {

// Which scroll arrow or row button a point is over.
enum class HostListArrow { None = 0, Up = 1, Down = 2 };
enum class HostRowButton { None = 0, Edit = 1, Remove = 2 };

// How many header rows come before each row (one entry more than rows), so that a
// row's place is known without walking the rows above it.
using HeadersBefore = std::vector<std::uint32_t>;
std::shared_ptr<const HeadersBefore> countHeadersBefore(const std::vector<HostRow>& rows);

// The host list's layout for one set of rows and one client size, in physical
// pixels; s is the DPI scale factor. The scroll offset is how far the content is
// scrolled up. Every question costs the same however many rows there are.
class HostListGeometry {
public:
    HostListGeometry(const std::vector<HostRow>& rows, int width, int height, double scale);
    // With the header counts of `rows` made once for many layouts.
    HostListGeometry(const std::vector<HostRow>& rows, std::shared_ptr<const HeadersBefore> headersBefore,
                     int width, int height, double scale);

    double rowHeight(std::size_t row) const;
    double contentHeight() const { return contentHeight_; }
    bool overflows() const { return contentHeight_ > height_; }
    double topInset() const;
    double visibleHeight() const;
    double maxScroll() const;
    double clampScroll(double offset) const;

    // Top of row `row` within the content, and on screen at `offset`.
    double rowContentTop(std::size_t row) const;
    double rowScreenTop(std::size_t row, double offset) const { return topInset() - offset + rowContentTop(row); }

    int arrowHeight() const;
    HostListArrow arrowAt(int x, int y) const;
    bool canScroll(HostListArrow direction, double offset) const;
    // -1 when over an arrow, above the first or below the last row.
    int rowAt(int x, int y, double offset) const;
    // The first row whose bottom is below content height `contentY` (rows.size() when none).
    std::size_t rowBelow(double contentY) const;
    HostRowButton buttonAt(int x, int row) const;

    double editIconLeft() const { return width_ - 53 * scale_; }
    double deleteIconLeft() const { return width_ - 29 * scale_; }
    double iconSide() const { return 15 * scale_; }
    // The state mark sits left of the two lines of text.
    double markCentreX() const { return 19 * scale_; }
    double markSide() const { return 10 * scale_; }
    double textLeft() const { return 31 * scale_; }
    double textWidth() const;

    // The offset that brings `row` fully into view with the least scrolling.
    double offsetShowing(int row, double offset) const;
    // One scroll step of an arrow click or its auto-repeat.
    double arrowStep() const { return 40 * scale_; }
    // The offset after a wheel turn; `rotation` and `delta` as the toolkit reports them.
    double offsetAfterWheel(double offset, int rotation, int delta, int linesPerAction) const;

private:
    const std::vector<HostRow>& rows_;
    std::shared_ptr<const HeadersBefore> headersBefore_;
    int width_;
    int height_;
    double scale_;
    double contentHeight_ = 0;
};

// Gathers wheel rotation into whole notches. Touchpads report small fractions of a
// notch per event; dropping each of them would never scroll at all.
class WheelNotches {
public:
    // The rotation of the whole notches completed by this event (a multiple of
    // `delta`); the rest is kept for the next event.
    int take(int rotation, int delta);

private:
    int pending_ = 0;
};

}  // namespace ui

/*
 * Converts between screen points, rows and scroll offsets for a list with two fixed row heights.
 * Running header counts give a row's top by arithmetic, and the content height, the search for a
 * row and the hit tests build on that. A layout keeps a reference to the rows, so it must not
 * outlive them, and a change to the rows calls for new counts and a new layout.
 */
#include "ui/host_list_geometry.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kHeaderHeight = 30;
constexpr double kHostHeight = 40;

}  // namespace

std::shared_ptr<const HeadersBefore> countHeadersBefore(const std::vector<HostRow>& rows) {
    auto counts = std::make_shared<HeadersBefore>();
    counts->reserve(rows.size() + 1);
    std::uint32_t headers = 0;
    counts->push_back(0);
    // Header, host, host, header gives 0, 1, 1, 1, 2. The last entry is the total, which
    // rowContentTop needs when asked for the end of the content.
    for (const HostRow& row : rows) counts->push_back(headers += row.isHeader ? 1 : 0);
    return counts;
}

HostListGeometry::HostListGeometry(const std::vector<HostRow>& rows, int width, int height, double scale)
    : HostListGeometry(rows, countHeadersBefore(rows), width, height, scale) {}

HostListGeometry::HostListGeometry(const std::vector<HostRow>& rows,
                                   std::shared_ptr<const HeadersBefore> headersBefore, int width, int height,
                                   double scale)
    : rows_(rows), headersBefore_(std::move(headersBefore)), width_(width), height_(height), scale_(scale) {
    // The top of the row after the last one is the content height. It must be set before overflows
    // is asked, as the insets and the scroll range depend on it.
    contentHeight_ = rowContentTop(rows_.size());
}

double HostListGeometry::rowHeight(std::size_t row) const {
    return (rows_[row].isHeader ? kHeaderHeight : kHostHeight) * scale_;
}

double HostListGeometry::topInset() const { return overflows() ? 22 * scale_ : 0; }

double HostListGeometry::visibleHeight() const {
    // Both arrow strips take 22 each: at scale 1, a height of 300 with 500 of content shows 256
    // and scrolls by up to 244.
    return overflows() ? std::max(height_ - 44 * scale_, 0.0) : height_;
}

double HostListGeometry::maxScroll() const { return std::max(contentHeight_ - visibleHeight(), 0.0); }

double HostListGeometry::clampScroll(double offset) const { return std::clamp(offset, 0.0, maxScroll()); }

double HostListGeometry::rowContentTop(std::size_t row) const {
    const std::size_t above = std::min(row, rows_.size());
    const double headers = (*headersBefore_)[above];
    // At scale 1 the row after one header and two hosts starts at 1 * 30 + 2 * 40 = 110.
    return (headers * kHeaderHeight + (static_cast<double>(above) - headers) * kHostHeight) * scale_;
}

std::size_t HostListGeometry::rowBelow(double contentY) const {
    // Row bottoms grow with the row, so the first one below is found by halving.
    std::size_t low = 0;
    std::size_t high = rows_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        // The comparison is strict, so a point exactly on a border belongs to the lower row: with
        // a header first, 30 finds row 1.
        if (rowContentTop(middle + 1) > contentY) high = middle;
        else low = middle + 1;
    }
    return low;
}

int HostListGeometry::arrowHeight() const { return static_cast<int>(std::floor(22 * scale_)); }

HostListArrow HostListGeometry::arrowAt(int x, int y) const {
    if (!overflows() || x < 0 || x >= width_) return HostListArrow::None;
    const int h = arrowHeight();
    if (y >= 0 && y < h) return HostListArrow::Up;
    // Tested after the upper strip, which therefore wins where the two overlap in a very low
    // window.
    if (y >= height_ - h && y < height_) return HostListArrow::Down;
    return HostListArrow::None;
}

bool HostListGeometry::canScroll(HostListArrow direction, double offset) const {
    if (direction == HostListArrow::Up) return offset > 0;
    if (direction == HostListArrow::Down) return offset < maxScroll();
    return false;
}

int HostListGeometry::rowAt(int x, int y, double offset) const {
    if (arrowAt(x, y) != HostListArrow::None) return -1;
    const double contentY = y - topInset() + offset;
    if (contentY < 0) return -1;
    const std::size_t row = rowBelow(contentY);
    return row < rows_.size() ? static_cast<int>(row) : -1;
}

HostRowButton HostListGeometry::buttonAt(int x, int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size() || rows_[static_cast<std::size_t>(row)].isHeader)
        return HostRowButton::None;
    const double margin = 4.5 * scale_;
    // The margin widens the target around the icon. At width 220 and scale 1 the delete band runs
    // from 186.5 to 210.5 and meets the edit band, which starts at 162.5.
    const auto inBand = [&](double iconLeft) { return x >= iconLeft - margin && x <= iconLeft + iconSide() + margin; };
    if (inBand(deleteIconLeft())) return HostRowButton::Remove;
    if (inBand(editIconLeft())) return HostRowButton::Edit;
    return HostRowButton::None;
}

// From the text's left edge to 9 s before the edit icon.
double HostListGeometry::textWidth() const { return std::max(width_ - 93 * scale_, 0.0); }

double HostListGeometry::offsetShowing(int row, double offset) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return offset;
    const double top = rowContentTop(static_cast<std::size_t>(row));
    if (top < offset) return clampScroll(top);
    const double bottom = top + rowHeight(static_cast<std::size_t>(row));
    // With 256 visible from offset 0, a row from 230 to 270 gives 270 - 256 = 14.
    if (bottom > offset + visibleHeight()) return clampScroll(bottom - visibleHeight());
    return offset;
}

double HostListGeometry::offsetAfterWheel(double offset, int rotation, int delta, int linesPerAction) const {
    if (maxScroll() <= 0 || delta == 0) return offset;
    // Partial notches are dropped here, so the rotation should come from WheelNotches::take. A
    // positive rotation scrolls towards the top.
    const int notches = rotation / delta;
    return clampScroll(offset - scale_ * 40 * linesPerAction * notches);
}

int WheelNotches::take(int rotation, int delta) {
    if (delta <= 0) return 0;
    pending_ += rotation;
    // With a delta of 120, three events of 50 return 0, 0 and 120 and leave 30 pending. Division
    // rounds towards zero, so -150 likewise returns -120 and keeps -30.
    const int whole = pending_ / delta * delta;
    pending_ -= whole;
    return whole;
}

}  // namespace ui

/*
 * Works out a scrolled list's layout by plain arithmetic on one set of fields. A bar exists only
 * when the rows are higher than the client area, and the thumb maps the range of offsets onto its
 * own travel. The methods change nothing: those that answer input return an offset, which the
 * caller has to store.
 */
#include "ui/controls/list_box_geometry.h"

#include <algorithm>
#include <cstdint>

namespace ui {

int ListBoxGeometry::contentHeight() const { return std::max(0, count) * rowHeight; }

int ListBoxGeometry::maximumOffset() const { return std::max(0, contentHeight() - clientHeight); }

bool ListBoxGeometry::hasBar() const { return maximumOffset() > 0; }

int ListBoxGeometry::usableWidth() const { return hasBar() ? clientWidth - barWidth : clientWidth; }

PixelRect ListBoxGeometry::track() const { return {clientWidth - barWidth, 0, barWidth, clientHeight}; }

std::optional<PixelRect> ListBoxGeometry::thumb() const {
    if (!hasBar()) return std::nullopt;
    const std::int64_t height64 = std::int64_t{clientHeight} * clientHeight / contentHeight();
    // Never lower than a row, so that a long list still leaves a thumb to grab. A hundred rows of
    // 24 in a height of 240 give 240 * 240 / 2400 = 24.
    const int height = std::max(rowHeight, static_cast<int>(height64));
    // Offset 1080 of at most 2160 puts that thumb at 216 * 1080 / 2160 = 108, halfway down its
    // travel.
    const int top = static_cast<int>(std::int64_t{clientHeight - height} * clampOffset(offset) / maximumOffset());
    return PixelRect{clientWidth - barWidth, top, barWidth, height};
}

bool ListBoxGeometry::onThumb(int x, int y) const {
    const auto box = thumb();
    return box && box->contains(x, y);
}

bool ListBoxGeometry::inTrack(int x, int y) const { return hasBar() && track().contains(x, y); }

int ListBoxGeometry::hitTest(int x, int y) const {
    if (rowHeight <= 0 || y < 0 || inTrack(x, y)) return -1;
    const int row = (offset + y) / rowHeight;
    return row < count ? row : -1;
}

int ListBoxGeometry::clampOffset(int value) const { return std::clamp(value, 0, maximumOffset()); }

int ListBoxGeometry::offsetForDrag(int y, int anchor) const {
    const auto box = thumb();
    if (!box) return offset;
    const int travel = clientHeight - box->height;
    // In a client area no higher than a row the thumb fills or exceeds the track, leaving no
    // travel to divide by.
    if (travel <= 0) return offset;
    // Clamped before narrowing: the captured pointer may lie far outside a short window.
    const std::int64_t wanted = std::int64_t{maximumOffset()} * (y - anchor) / travel;
    return static_cast<int>(std::clamp<std::int64_t>(wanted, 0, maximumOffset()));
}

int ListBoxGeometry::offsetForTrackClick(int y) const {
    const auto box = thumb();
    if (!box) return offset;
    if (y < box->y) return clampOffset(offset - clientHeight);
    if (y >= box->bottom()) return clampOffset(offset + clientHeight);
    return offset;
}

int ListBoxGeometry::offsetForWheel(int rotation, int wheelDelta, int linesPerAction) const {
    if (!hasBar() || wheelDelta == 0) return offset;
    // Integer division drops part of a notch: a rotation of 60 with a delta of 120 moves nothing.
    // A positive rotation scrolls towards the top.
    const int steps = rotation / wheelDelta;
    return clampOffset(offset - steps * linesPerAction * rowHeight);
}

int ListBoxGeometry::offsetShowing(int row) const {
    if (row < 0 || row >= count || clientHeight <= 0) return offset;
    const int top = row * rowHeight;
    // A list lower than one row shows the row's top.
    if (top < offset || clientHeight < rowHeight) return clampOffset(top);
    if (top + rowHeight > offset + clientHeight) return clampOffset(top + rowHeight - clientHeight);
    return offset;
}

}  // namespace ui

#pragma once

#include <optional>

#include "ui/controls/pixel_rect.h"

namespace ui {

// Where the rows, the scroll bar and its thumb of a ThemedListBox lie, for one state of
// the list. All lengths are physical pixels; the paint and mouse handlers both ask it.
struct ListBoxGeometry {
    int count = 0;         // rows in the list
    int clientWidth = 0;
    int clientHeight = 0;
    int offset = 0;        // scroll offset in pixels from the top
    int rowHeight = 24;
    int barWidth = 10;

    int contentHeight() const;
    int maximumOffset() const;
    bool hasBar() const;
    // Width left for the rows beside the scroll bar.
    int usableWidth() const;
    PixelRect track() const;
    // None without a scroll bar.
    std::optional<PixelRect> thumb() const;
    bool onThumb(int x, int y) const;
    bool inTrack(int x, int y) const;
    // The row under a point, -1 for none (also in the scroll bar's track).
    int hitTest(int x, int y) const;
    int clampOffset(int value) const;
    // The offset while the thumb is dragged with the pointer at y, the pointer having
    // grabbed the thumb anchor pixels below its top; the current offset when the thumb
    // cannot travel.
    int offsetForDrag(int y, int anchor) const;
    // The offset after a click in the track outside the thumb: one page up or down.
    int offsetForTrackClick(int y) const;
    // The offset after a wheel turn of whole notches.
    int offsetForWheel(int rotation, int wheelDelta, int linesPerAction) const;
    // The nearest offset at which the whole row is in view; the current one for a row
    // outside the list or while the list has no height yet.
    int offsetShowing(int row) const;
};

}  // namespace ui

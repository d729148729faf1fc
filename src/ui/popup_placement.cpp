/*
 * Ranks the four sides by where the anchor's centre lies in the reference rectangle, takes the
 * first with enough room and centres the popup on the anchor along that side. The final clamp into
 * the display may push the popup over the anchor when no side had room.
 */
#include "ui/popup_placement.h"

#include <algorithm>
#include <array>

namespace ui {

PopupPlacement placePopup(const PixelRect& anchor, const PixelRect& reference, int width, int height,
                          const PixelRect& display, int gap) {
    const int cx = anchor.x + anchor.width / 2;
    const int cy = anchor.y + anchor.height / 2;
    // A reference without width counts as the middle. With a reference from 0 to 1200 and the
    // centre at 900, fx is 0.75, so the left side is tried first.
    const double fx = reference.width < 1 ? 0.5 : static_cast<double>(cx - reference.x) / reference.width;
    const bool lowerHalf = reference.height >= 1 && cy - reference.y >= reference.height / 2;

    const PopupSide first = lowerHalf ? PopupSide::Above : PopupSide::Below;
    const PopupSide second = lowerHalf ? PopupSide::Below : PopupSide::Above;
    std::array<PopupSide, 4> order{};
    if (fx < 1.0 / 3) order = {PopupSide::Right, PopupSide::Left, first, second};
    else if (fx > 2.0 / 3) order = {PopupSide::Left, PopupSide::Right, first, second};
    else order = {first, second, PopupSide::Right, PopupSide::Left};

    // Room on a side minus what the popup needs there.
    const auto surplus = [&](PopupSide side) {
        // For a display from 0 to 1920, an anchor at 1500 of width 100, a gap of 8 and a popup 400
        // wide, the right side gives -88 and the left 1092, so only the left fits.
        switch (side) {
            case PopupSide::Right: return display.x + display.width - anchor.x - anchor.width - gap - width;
            case PopupSide::Left: return anchor.x - display.x - gap - width;
            case PopupSide::Below: return display.y + display.height - anchor.y - anchor.height - gap - height;
            case PopupSide::Above: return anchor.y - display.y - gap - height;
        }
        return 0;
    };

    PopupSide chosen = order[0];
    const auto fitting = std::find_if(order.begin(), order.end(), [&](PopupSide side) { return surplus(side) >= 0; });
    if (fitting != order.end()) {
        chosen = *fitting;
    } else {
        for (PopupSide side : order) {
            // The comparison is strict, so on a tie the side earlier in the order stays.
            if (surplus(side) > surplus(chosen)) chosen = side;
        }
    }

    PopupPlacement placement{chosen, 0, 0};
    switch (chosen) {
        case PopupSide::Right:
            placement.x = anchor.x + anchor.width + gap;
            placement.y = cy - height / 2;
            break;
        case PopupSide::Left:
            placement.x = anchor.x - width - gap;
            placement.y = cy - height / 2;
            break;
        case PopupSide::Below:
            placement.y = anchor.y + anchor.height + gap;
            placement.x = cx - width / 2;
            break;
        case PopupSide::Above:
            placement.y = anchor.y - height - gap;
            placement.x = cx - width / 2;
            break;
    }
    // The display's left and top edges are applied last and win, so a popup larger than the
    // display overflows to the right and bottom.
    placement.x = std::max(display.x, std::min(placement.x, display.x + display.width - width));
    placement.y = std::max(display.y, std::min(placement.y, display.y + display.height - height));
    return placement;
}

}  // namespace ui

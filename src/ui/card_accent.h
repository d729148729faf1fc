#pragma once

#include <cstddef>

namespace ui {

// Accent variant of the card at a position of a target's cards: the uptime card is
// position 0, service card n is position n + 1.
inline int accentForPosition(std::size_t position) {
    static constexpr int kSequence[] = {2, 0, 1};
    return kSequence[position % 3];
}

}  // namespace ui

#pragma once

#include <cstddef>
#include <vector>

#include "ui/host_list_rows.h"

namespace ui {

// What a key pressed in the host list does: Up/Down, Home/End and Page Up/Page Down
// select another host in the order the list shows them, Enter edits the selected
// host, Delete asks to remove it, Left/Right page the cards.
enum class HostListKeyAction { None, Select, Edit, Delete, PreviousCards, NextCards };

struct HostListKey {
    HostListKeyAction action = HostListKeyAction::None;
    std::size_t target = 0;  // the target to select, edit or delete
};

// `pageRows` is how many host rows a page key moves; `keyCode` a wx key code.
HostListKey hostListKey(const std::vector<HostRow>& rows, std::size_t selected, int keyCode, std::size_t pageRows);

}  // namespace ui

/*
 * Maps a key code to an action on the host list without touching any window. Movement is worked
 * out on positions among the hosts, so headers are stepped over, and the new position is then
 * turned back into a target index.
 */
#include "ui/host_list_keys.h"

#include <wx/defs.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "ui/controls/control_keys.h"

namespace ui {

HostListKey hostListKey(const std::vector<HostRow>& rows, std::size_t selected, int keyCode, std::size_t pageRows) {
    std::vector<std::size_t> hosts;  // targets in the order of their rows
    for (const HostRow& row : rows)
        if (!row.isHeader) hosts.push_back(static_cast<std::size_t>(row.targetIndex));
    if (hosts.empty()) return {};
    switch (keyCode) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: return {HostListKeyAction::Edit, selected};
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE: return {HostListKeyAction::Delete, selected};
        case WXK_LEFT: return {HostListKeyAction::PreviousCards, selected};
        case WXK_RIGHT: return {HostListKeyAction::NextCards, selected};
        default: break;
    }
    const auto found = std::find(hosts.begin(), hosts.end(), selected);
    // A selection that has no row counts as -1, meaning no current position.
    const int at = found == hosts.end() ? -1 : static_cast<int>(found - hosts.begin());
    const auto page = static_cast<int>(std::min<std::size_t>(pageRows, std::numeric_limits<int>::max()));
    const std::optional<int> next = listRowForKey(keyCode, at, static_cast<int>(hosts.size()), page);
    // A key that would not move the selection reports no action, so the caller can pass it on.
    if (!next || *next == at) return {};
    // If the rows show targets 2, 0, 1 and position 2 is next, target 1 is selected.
    return {HostListKeyAction::Select, hosts[static_cast<std::size_t>(*next)]};
}

}  // namespace ui

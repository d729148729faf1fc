#include "ui/host_list_keys.h"

#include <wx/defs.h>

#include <algorithm>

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
    const long at = found == hosts.end() ? 0 : found - hosts.begin();
    const long last = static_cast<long>(hosts.size()) - 1;
    const long page = static_cast<long>(std::max<std::size_t>(pageRows, 1));
    long next = at;
    switch (keyCode) {
        case WXK_UP: next = at - 1; break;
        case WXK_DOWN: next = at + 1; break;
        case WXK_HOME: next = 0; break;
        case WXK_END: next = last; break;
        case WXK_PAGEUP: next = at - page; break;
        case WXK_PAGEDOWN: next = at + page; break;
        default: return {};
    }
    next = std::clamp(next, 0L, last);
    if (next == at && found != hosts.end()) return {};
    return {HostListKeyAction::Select, hosts[static_cast<std::size_t>(next)]};
}

}  // namespace ui

/*
 * Finds the order in which a reader meets the controls of a window and lists those the keyboard
 * can reach. Rectangles are split again and again at their widest empty band, and what lies before
 * the band comes before what lies after it. The window tree is walked one parent at a time,
 * because a child's rectangle is relative to its parent. The splitting passes indices around, so
 * the results still refer to the caller's list.
 */
#include "visual_order.h"

#include <wx/control.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace visual_order {
namespace {

struct Cut {
    bool acrossColumns = false;  // a vertical band: columns
    int at = 0;                  // where the band starts
    int width = 0;
};

// The widest empty band along one axis among the items, if any.
Cut widestBand(const std::vector<wxRect>& rects, const std::vector<std::size_t>& items, bool columns) {
    std::vector<std::pair<int, int>> spans;
    for (std::size_t i : items) {
        const wxRect& r = rects[i];
        spans.emplace_back(columns ? r.x : r.y, columns ? r.x + r.width : r.y + r.height);
    }
    std::sort(spans.begin(), spans.end());
    Cut best;
    best.acrossColumns = columns;
    // The furthest end so far, not the previous item's end, as spans may overlap. Spans 0-10, 2-30
    // and 40-50 give a band at 30 of width 10. `items` must not be empty.
    int reach = spans.front().second;
    for (const auto& [start, end] : spans) {
        if (start > reach && start - reach > best.width) {
            best.at = reach;
            best.width = start - reach;
        }
        reach = std::max(reach, end);
    }
    return best;
}

void order(const std::vector<wxRect>& rects, std::vector<std::size_t> items, std::vector<std::size_t>& out) {
    if (items.size() <= 1) {
        out.insert(out.end(), items.begin(), items.end());
        return;
    }
    const Cut rows = widestBand(rects, items, false);
    const Cut columns = widestBand(rects, items, true);
    // Touching or overlapping items leave no band to cut, so top edge and then left edge decide.
    if (rows.width == 0 && columns.width == 0) {
        std::sort(items.begin(), items.end(), [&](std::size_t a, std::size_t b) {
            return std::pair(rects[a].y, rects[a].x) < std::pair(rects[b].y, rects[b].x);
        });
        out.insert(out.end(), items.begin(), items.end());
        return;
    }
    // Equal widths go to rows: with 8 pixels both ways, the upper row is read first.
    const Cut& cut = columns.width > rows.width ? columns : rows;
    std::vector<std::size_t> before;
    std::vector<std::size_t> after;
    for (std::size_t i : items) {
        // No item crosses the band, so its start alone places it. Both halves get at least one
        // item, which makes the recursion end.
        const int start = cut.acrossColumns ? rects[i].x : rects[i].y;
        (start <= cut.at ? before : after).push_back(i);
    }
    order(rects, before, out);
    order(rects, after, out);
}

bool reachableByTab(wxWindow& window) {
    return window.IsShownOnScreen() && window.IsEnabled() && window.AcceptsFocusFromKeyboard();
}

void collect(wxWindow& parent, std::vector<wxWindow*>& out) {
    std::vector<wxWindow*> children;
    std::vector<wxRect> rects;
    for (wxWindow* child : parent.GetChildren()) {
        // Top-level children, such as owned popups, have a focus order of their own.
        if (child->IsTopLevel() || !child->IsShown()) continue;
        children.push_back(child);
        rects.push_back(child->GetRect());
    }
    if (children.empty()) return;
    // A control made of parts (a spin field, a combo box, a list) is one stop; a panel
    // hands the focus on to the controls inside, and takes it only when it has none.
    for (std::size_t i : readingOrder(rects)) {
        // `children` and `rects` were filled together, so an index from readingOrder fits both.
        wxWindow& child = *children[i];
        if (reachableByTab(child) && dynamic_cast<wxControl*>(&child)) {
            out.push_back(&child);
            continue;
        }
        const std::size_t before = out.size();
        collect(child, out);
        if (out.size() == before && reachableByTab(child)) out.push_back(&child);
    }
}

}  // namespace

std::vector<std::size_t> readingOrder(const std::vector<wxRect>& rects) {
    std::vector<std::size_t> items(rects.size());
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = i;
    std::vector<std::size_t> out;
    order(rects, items, out);
    return out;
}

std::vector<wxWindow*> focusableInReadingOrder(wxWindow& top) {
    std::vector<wxWindow*> out;
    collect(top, out);
    return out;
}

}  // namespace visual_order

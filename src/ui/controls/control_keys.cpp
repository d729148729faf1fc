/*
 * Maps key codes to list rows, slider values and spin steps without touching a control. The row
 * and slider functions return a target already held within range, so a key pressed at an end gives
 * the current position again, not nothing. The spin function returns a bare step and knows no
 * limits.
 */
#include "ui/controls/control_keys.h"

#include <wx/defs.h>

#include <algorithm>

namespace ui {

namespace {

constexpr int kSpinPage = 10;

}  // namespace

std::optional<int> listRowForKey(int keyCode, int selected, int count, int pageRows) {
    if (count <= 0) return std::nullopt;
    // A selection past the end counts as none too, such as row 7 in a list of 5.
    const bool none = selected < 0 || selected >= count;
    // At least one row, so that the page keys still move when pageRows is 0.
    const int page = std::max(pageRows, 1);
    int row = 0;
    switch (keyCode) {
        case WXK_UP:
        case WXK_NUMPAD_UP: row = none ? 0 : selected - 1; break;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN: row = none ? 0 : selected + 1; break;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP: row = none ? 0 : selected - page; break;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN: row = none ? 0 : selected + page; break;
        case WXK_HOME:
        case WXK_NUMPAD_HOME: row = 0; break;
        case WXK_END:
        case WXK_NUMPAD_END: row = count - 1; break;
        default: return std::nullopt;
    }
    // With 10 rows, row 8 selected and a page of 5, Page Down asks for 13 and gets 9.
    return std::clamp(row, 0, count - 1);
}

std::optional<int> sliderValueForKey(int keyCode, int value, int maximum) {
    // A negative maximum becomes 0, since std::clamp needs its bounds in order.
    const int top = std::max(maximum, 0);
    // Whole-number division: a maximum of 255 pages by 25, and one of 5 would page by 0 without
    // the lower bound.
    const int page = std::max(top / 10, 1);
    int next = value;
    switch (keyCode) {
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN: next = value - 1; break;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
        case WXK_UP:
        case WXK_NUMPAD_UP: next = value + 1; break;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN: next = value - page; break;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP: next = value + page; break;
        case WXK_HOME:
        case WXK_NUMPAD_HOME: next = 0; break;
        case WXK_END:
        case WXK_NUMPAD_END: next = top; break;
        default: return std::nullopt;
    }
    return std::clamp(next, 0, top);
}

int spinStepForKey(int keyCode) {
    switch (keyCode) {
        case WXK_UP:
        case WXK_NUMPAD_UP: return 1;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN: return -1;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP: return kSpinPage;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN: return -kSpinPage;
        default: return 0;
    }
}

}  // namespace ui

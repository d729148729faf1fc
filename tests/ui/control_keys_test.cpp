/*
 * Checks the functions that turn a key press into a new list row, slider value or spin step. They
 * get the key and plain numbers, so no control or event is needed. The list and slider functions
 * return the new position, already kept within range; the spin function returns only a signed
 * step. Numeric keypad keys act like their main counterparts.
 */
#include <gtest/gtest.h>

#include <wx/defs.h>

#include <optional>

#include "ui/controls/control_keys.h"

namespace {

// No value means that the key is not taken, which differs from a position that stays the same:
// WXK_UP on row 0 gives 0, WXK_LEFT gives kNone.
constexpr std::optional<int> kNone = std::nullopt;

TEST(ControlKeys, ListKeysMoveTheSelectionAndStopAtTheEnds) {
    struct Case {
        int key;
        int selected;
        int count;
        std::optional<int> row;
    };
    // Lists of 10 rows with 4 in view unless said otherwise.
    const Case cases[] = {
        {WXK_DOWN, 3, 10, 4},
        {WXK_UP, 3, 10, 2},
        {WXK_NUMPAD_DOWN, 3, 10, 4},
        {WXK_UP, 0, 10, 0},           // the first already: stays
        {WXK_DOWN, 9, 10, 9},         // the last already: stays
        {WXK_PAGEDOWN, 3, 10, 7},
        {WXK_PAGEDOWN, 8, 10, 9},     // clamped to the last
        {WXK_PAGEUP, 5, 10, 1},
        {WXK_PAGEUP, 2, 10, 0},
        {WXK_NUMPAD_PAGEUP, 6, 10, 2},
        {WXK_HOME, 7, 10, 0},
        {WXK_END, 2, 10, 9},
        {WXK_NUMPAD_END, 2, 10, 9},
        {WXK_DOWN, -1, 10, 0},        // nothing selected: the first
        {WXK_UP, -1, 10, 0},
        {WXK_PAGEDOWN, -1, 10, 0},
        {WXK_END, -1, 10, 9},
        {WXK_DOWN, 12, 10, 0},        // a selection beyond the rows counts as none
        {WXK_DOWN, 0, 1, 0},
        {WXK_DOWN, 0, 0, kNone},      // an empty list takes no keys
        {WXK_HOME, -1, 0, kNone},
        {WXK_LEFT, 3, 10, kNone},     // not the list's keys
        {WXK_RETURN, 3, 10, kNone},
        {'A', 3, 10, kNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::listRowForKey(c.key, c.selected, c.count, 4), c.row)
            << "key " << c.key << " on row " << c.selected << " of " << c.count;
    }
    // Without the minimum of one row, page keys would be taken but move nothing.
    EXPECT_EQ(ui::listRowForKey(WXK_PAGEDOWN, 3, 10, 0), 4) << "a list without height pages by one row";
}

TEST(ControlKeys, SliderKeysStepWithinTheRange) {
    struct Case {
        int key;
        int value;
        int maximum;
        std::optional<int> result;
    };
    // Up raises the value here, whereas in a list it lowers the row. The range starts at 0, and a
    // page step is a tenth of the maximum: 10 for 100, so 95 stops at 100 and 5 falls to 0.
    const Case cases[] = {
        {WXK_RIGHT, 5, 11, 6},
        {WXK_UP, 5, 11, 6},
        {WXK_LEFT, 5, 11, 4},
        {WXK_DOWN, 5, 11, 4},
        {WXK_NUMPAD_LEFT, 5, 11, 4},
        {WXK_LEFT, 0, 11, 0},         // at the ends it stays
        {WXK_RIGHT, 11, 11, 11},
        {WXK_HOME, 7, 11, 0},
        {WXK_END, 2, 11, 11},
        {WXK_PAGEUP, 5, 11, 6},       // a tenth of 11 rounds to one step
        {WXK_PAGEUP, 50, 100, 60},
        {WXK_PAGEDOWN, 50, 100, 40},
        {WXK_PAGEDOWN, 5, 100, 0},
        {WXK_PAGEUP, 95, 100, 100},
        {WXK_SPACE, 5, 11, kNone},
        {WXK_TAB, 5, 11, kNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::sliderValueForKey(c.key, c.value, c.maximum), c.result)
            << "key " << c.key << " at " << c.value << " of " << c.maximum;
    }
}

TEST(ControlKeys, SpinKeysStepByOneOrTenAndLeaveTheRestToTheField) {
    struct Case {
        int key;
        int step;
    };
    // A step of 0 marks a key that the spin control does not handle, so WXK_HOME, WXK_END and
    // digits keep their use in editing the text.
    const Case cases[] = {
        {WXK_UP, 1},      {WXK_NUMPAD_UP, 1},      {WXK_DOWN, -1}, {WXK_NUMPAD_DOWN, -1},
        {WXK_PAGEUP, 10}, {WXK_NUMPAD_PAGEUP, 10}, {WXK_PAGEDOWN, -10},
        {WXK_HOME, 0},    {WXK_END, 0},            {WXK_LEFT, 0},  {'5', 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::spinStepForKey(c.key), c.step) << "key " << c.key;
}

}  // namespace

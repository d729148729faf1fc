#pragma once

#include <optional>

namespace ui {

// What the movement keys do in the self-drawn controls; `keyCode` is a wx key code.

// The row a key selects in a list of `count` rows with `selected` selected (-1 for
// none): Up/Down one row, Page Up/Page Down `pageRows` rows, Home/End the first and the
// last, stopping at the ends. With nothing selected every one of them but End selects
// the first row. None for other keys and in an empty list.
std::optional<int> listRowForKey(int keyCode, int selected, int count, int pageRows);

// The value a key gives a slider over 0..maximum: Left/Down one less, Right/Up one
// more, Page Up/Page Down a tenth of the range (at least one), Home/End the ends.
// None for other keys.
std::optional<int> sliderValueForKey(int keyCode, int value, int maximum);

// How far a key steps a spin control: Up/Down one, Page Up/Page Down ten; 0 for other
// keys, which the text field keeps.
int spinStepForKey(int keyCode);

}  // namespace ui

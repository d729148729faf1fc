#pragma once

#include <string>

namespace ui {

// The limits of a ThemedSpinCtrl; given in either order.
struct SpinLimits {
    int minimum = 0;
    int maximum = 0;

    static SpinLimits between(int first, int second);
    int clamp(long long value) const;
};

// The value a spin control's text stands for: the trimmed text read as a decimal
// integer and clamped to the limits; the stored value when the text is no number.
int spinValueFromText(const std::string& text, const SpinLimits& limits, int storedValue);

// A run of '0' one longer than the maximum's decimal form: the widest text the field
// needs room for.
std::string spinWidthSample(int maximum);

// Which part of a spin control lies under a point: 0 none, 1 the upper arrow, 2 the
// lower arrow. The arrows share a column arrowWidth wide at the right edge.
enum SpinPart : int { SpinNone = 0, SpinUp = 1, SpinDown = 2 };
int spinPartAt(int x, int y, int clientWidth, int clientHeight, int arrowWidth);

}  // namespace ui

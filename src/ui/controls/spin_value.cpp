/*
 * Turns typed text into a spin value within ordered limits, and maps a point to an arrow; text
 * that does not parse as a whole gives the stored value.
 */
#include "ui/controls/spin_value.h"

#include <algorithm>
#include <charconv>

namespace ui {

SpinLimits SpinLimits::between(int first, int second) {
    return {std::min(first, second), std::max(first, second)};
}

int SpinLimits::clamp(long long value) const {
    return static_cast<int>(std::clamp<long long>(value, minimum, maximum));
}

int spinValueFromText(const std::string& text, const SpinLimits& limits, int storedValue) {
    constexpr const char* kSpace = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) return storedValue;
    const auto last = text.find_last_not_of(kSpace);
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars takes a minus but no plus, so one plus is skipped. "+-5" keeps its plus and so
    // fails to parse.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
    long long parsed = 0;
    const auto [stop, error] = std::from_chars(begin, end, parsed, 10);
    // A number beyond long long is an error too: it gives the stored value, not the nearest limit.
    if (error != std::errc() || stop != end) return storedValue;
    return limits.clamp(parsed);
}

std::string spinWidthSample(int maximum) {
    return std::string(std::to_string(maximum).size() + 1, '0');
}

int spinPartAt(int x, int y, int clientWidth, int clientHeight, int arrowWidth) {
    if (x < clientWidth - arrowWidth || x >= clientWidth || y < 0 || y >= clientHeight) return SpinNone;
    return y < clientHeight / 2 ? SpinUp : SpinDown;
}

}  // namespace ui

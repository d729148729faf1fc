/*
 * Blends two colours and weakens the saturation of one. Blending works on each channel directly,
 * while withSaturation splits the colour into hue, saturation and value, scales the saturation and
 * rebuilds it. Both clamp their factor first and return an opaque colour.
 */
#include "appearance/colour_math.h"

#include <algorithm>
#include <cmath>

namespace appearance {
namespace {

// The cast drops the fraction: from 10 to 20 at 0.55 gives 15.5, stored as 15.
unsigned char mixChannel(int a, int b, double t) {
    return static_cast<unsigned char>(static_cast<int>(a + (b - a) * t));
}

unsigned char toChannel(double unit) {
    return static_cast<unsigned char>(std::clamp(std::lround(unit * 255.0), 0L, 255L));
}

}  // namespace

wxColour mixColour(const wxColour& a, const wxColour& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return wxColour(mixChannel(a.Red(), b.Red(), t), mixChannel(a.Green(), b.Green(), t),
                    mixChannel(a.Blue(), b.Blue(), t), 255);
}

wxColour withSaturation(const wxColour& c, double f) {
    f = std::clamp(f, 0.0, 1.0);
    const double r = c.Red() / 255.0;
    const double g = c.Green() / 255.0;
    const double b = c.Blue() / 255.0;
    const double value = std::max({r, g, b});
    const double delta = value - std::min({r, g, b});
    // Black and greys have no hue, and going on would divide by zero below.
    if (value <= 0.0 || delta <= 0.0) return wxColour(c.Red(), c.Green(), c.Blue(), 255);

    double hue = 0.0;  // in sixths of a turn, 0..6
    // Adding 6 before fmod keeps reds that lean to blue positive: -0.2 becomes 5.8.
    if (value == r) hue = std::fmod((g - b) / delta + 6.0, 6.0);
    else if (value == g) hue = (b - r) / delta + 2.0;
    else hue = (r - g) / delta + 4.0;
    const double saturation = delta / value * f;

    const int sector = static_cast<int>(std::floor(hue)) % 6;
    const double fraction = hue - std::floor(hue);
    // For (200, 100, 50) and f 0.5 the saturation falls from 0.75 to 0.375 in sector 0, giving
    // (200, 150, 125).
    const double p = value * (1.0 - saturation);
    const double q = value * (1.0 - saturation * fraction);
    const double t = value * (1.0 - saturation * (1.0 - fraction));
    double red = value, green = t, blue = p;
    switch (sector) {
        case 0: red = value; green = t; blue = p; break;
        case 1: red = q; green = value; blue = p; break;
        case 2: red = p; green = value; blue = t; break;
        case 3: red = p; green = q; blue = value; break;
        case 4: red = t; green = p; blue = value; break;
        default: red = value; green = p; blue = q; break;
    }
    return wxColour(toChannel(red), toChannel(green), toChannel(blue), 255);
}

}  // namespace appearance

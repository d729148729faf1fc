/*
 * Computes the logo's layout, motion and glow as functions of their arguments, without drawing
 * anything. The breathing phase drives both the word mark's strength and the dot's place, while
 * the layout sets the span that the waves and the dot share.
 */
#include "ui/controls/pulse_logo_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kCycleSeconds = 3.4;

// Falls to 0 at both ends and reaches 1 in the middle, so the waves and the dot meet the centre
// line at the ends of the span.
double envelope(double v) { return std::sin(kPi * std::clamp(v, 0.0, 1.0)); }

}  // namespace

const std::vector<PulseWave>& pulseWaves() {
    static const std::vector<PulseWave> waves{
        {1.4, 14.0, 0.23, 1.2, 65},
        {3.0, 7.5, -0.37, 1.4, 105},
        {2.0, 10.0, 0.55, 2.0, 255},
    };
    return waves;
}

// The quarter turn starts the sine at its peak: 0 s gives 1, 1.7 s gives 0 and 3.4 s gives 1
// again.
double breathingPhase(double seconds) { return 0.5 + 0.5 * std::sin(2 * kPi * seconds / kCycleSeconds + kPi / 2); }

double wordMarkStrength(double phase, bool hovered) {
    // A bell curve around phase 1: phase 1 gives 1, phase 0.58 about 0.37 and phase 0 almost
    // nothing.
    const double strength = std::exp(-(1 - phase) * (1 - phase) / 0.1764);
    return hovered ? std::max(strength, 0.55) : strength;
}

PulseLayout pulseLayout(int clientWidth, int clientHeight, int markWidth, double scale) {
    const double margin = 16 * scale;
    // At scale 1, a width of 240 and a mark of 60 put the mark at 164 and the wave end at 152.
    const double markLeft = clientWidth - margin - markWidth;
    return {margin, markLeft, markLeft - 12 * scale, clientHeight / 2.0};
}

std::vector<WavePoint> sampleWave(const PulseLayout& layout, const PulseWave& wave, double seconds, double scale) {
    std::vector<WavePoint> points;
    // Also keeps the division by span below away from zero.
    if (!layout.hasWaves()) return points;
    const double span = layout.waveEnd - layout.margin;
    const auto yAt = [&](double x) {
        const double v = (x - layout.margin) / span;
        return layout.centreY -
               std::sin(2 * kPi * wave.frequency * v + seconds * wave.speed) * envelope(v) * wave.amplitude * scale;
    };
    points.reserve(static_cast<std::size_t>(span / 1.5) + 2);
    for (double x = layout.margin; x < layout.waveEnd; x += 1.5) points.push_back({x, yAt(x)});
    points.push_back({layout.waveEnd, yAt(layout.waveEnd)});
    return points;
}

WavePoint travellingDot(const PulseLayout& layout, double phase, double seconds, double scale) {
    const double span = layout.waveEnd - layout.margin;
    // Frequency, speed and amplitude repeat those of the last entry in pulseWaves; if they differ,
    // the dot leaves the main wave.
    return {span * phase + layout.margin,
            layout.centreY - std::sin(4 * kPi * phase + 0.55 * seconds) * envelope(phase) * 10 * scale};
}

std::vector<GlowStroke> glowStrokes(double strength, double baseWidth, bool dark, double scale) {
    std::vector<GlowStroke> strokes;
    if (strength <= 0) return strokes;
    const double budget = (dark ? 55 : 26) * strength;
    // Runs from the widest, faintest stroke to the narrowest; callers rely on the first being the
    // widest. In the dark theme at strength 1 the alphas go from 7 up to 28.
    for (int n = 7; n >= 1; --n) {
        const int alpha = static_cast<int>(std::lround(budget / (n + 1)));
        if (alpha == 0) continue;
        strokes.push_back({alpha, 2 * n * 1.1 * scale + baseWidth});
    }
    return strokes;
}

}  // namespace ui

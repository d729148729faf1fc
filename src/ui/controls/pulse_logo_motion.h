#pragma once

#include <vector>

#include "ui/controls/glow_stroke.h"

namespace ui {

// The animation of the PulseLogo as plain functions of time; physical pixels, s the
// DPI scale factor, time in seconds since the cycle started.

struct PulseWave {
    double frequency;
    double amplitude;
    double speed;
    double lineWidth;
    int alpha;
};

// The three waves, back to front; the last one is the main wave.
const std::vector<PulseWave>& pulseWaves();

struct WavePoint {
    double x;
    double y;
};

// The breathing phase: 1 at the start, down to 0 and back every 3.4 s.
double breathingPhase(double seconds);

// How strongly the word mark lights up at a phase; at least 0.55 under the pointer.
double wordMarkStrength(double phase, bool hovered);

// Where the word mark and the waves go in a widget clientWidth wide whose word mark is
// markWidth wide.
struct PulseLayout {
    double margin;     // left edge of the waves
    double markLeft;   // left edge of the word mark
    double waveEnd;    // right end of the waves
    double centreY;
    bool hasWaves() const { return margin < waveEnd; }
};
PulseLayout pulseLayout(int clientWidth, int clientHeight, int markWidth, double scale);

// A wave sampled every 1.5 pixels from the margin to the wave end, plus the end itself.
std::vector<WavePoint> sampleWave(const PulseLayout& layout, const PulseWave& wave, double seconds, double scale);

// The travelling dot on the main wave at a phase.
WavePoint travellingDot(const PulseLayout& layout, double phase, double seconds, double scale);

std::vector<GlowStroke> glowStrokes(double strength, double baseWidth, bool dark, double scale);

}  // namespace ui

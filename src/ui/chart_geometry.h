#pragma once

#include <cstddef>
#include <vector>

namespace ui {

// Horizontal position of sample `index` of `count` samples on a time axis spanning
// `capacity` samples. k compresses the axis so that recent samples get most of the
// width (0: linear). The newest sample lies at the right edge.
double timeAxisX(std::size_t index, std::size_t count, std::size_t capacity, double k, double left, double width);

// Position of a relative age h (0 newest, 1 oldest) on the same axis.
double timeAxisXForAge(double age, double k, double left, double width);

// A "round" top of the value axis for values up to `maximum` (1 when there is none).
double axisTop(double maximum);

// The largest non-negative sample of all series; 0 when there is none.
double largestValue(const std::vector<std::vector<double>>& series);

// A stretch of a chart's x axis, in pixels.
struct Span {
    double left = 0;
    double right = 0;
    bool operator==(const Span&) const = default;
};

// One band per run of samples without an answer, from the sample before the run to
// the sample after it, at least `minWidth` wide and clipped to the plot.
std::vector<Span> outageBands(const std::vector<double>& values, std::size_t capacity, double k, double left,
                              double width, double minWidth);

// Index ranges [first, last] of the runs of two or more answered samples, and the
// answered samples standing alone, which are drawn as dots.
struct LinePieces {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::vector<std::size_t> dots;
};
LinePieces linePieces(const std::vector<double>& values);

// The y of a value on a plot from `top` to `top + height` whose axis ends at `axisMax`.
double valueY(double value, double axisMax, double top, double height);

// Segmented gauge: 28 segments with gaps of 2 s along `length`.
inline constexpr int kGaugeSegments = 28;
double gaugeSegmentLength(double length, double scale);
int litGaugeSegments(double fraction);

inline constexpr int kLargestValuePoints = 20;

// The largest point size from 20 down to 11 at which the value fits `available`
// pixels; `widthAt` measures the value at a point size.
template <typename Measure>
int fittingValuePointSize(bool valueEmpty, double available, Measure widthAt) {
    if (valueEmpty || available <= 0) return kLargestValuePoints;
    for (int points = kLargestValuePoints; points > 11; --points) {
        if (widthAt(points) <= available) return points;
    }
    return 11;
}

}  // namespace ui

/*
 * Computes where a chart's lines, outage bands, axis values and gauge segments lie, without
 * drawing them. A sample of 0 or more is an answer, a negative one a missing answer, and NaN fails
 * both comparisons. outageBands places its edges with timeAxisX, so they fall on the positions of
 * the samples.
 */
#include "ui/chart_geometry.h"

#include <algorithm>
#include <cmath>

namespace ui {

double timeAxisXForAge(double age, double k, double left, double width) {
    const double h = std::clamp(age, 0.0, 1.0);
    return left + width * (1 - (k + 1) * h / (k * h + 1));
}

double timeAxisX(std::size_t index, std::size_t count, std::size_t capacity, double k, double left, double width) {
    const double age = static_cast<double>(count) - 1 - static_cast<double>(index);
    // At least 1, so a single sample does not divide by zero.
    const double span = std::max(static_cast<double>(std::max(capacity, count)) - 1, 1.0);
    return timeAxisXForAge(age / span, k, left, width);
}

// A quarter of the top is a round step: 90 gives the quarter 22.5, the step 25 and the top 100.
double axisTop(double maximum) {
    if (maximum <= 0) return 1;
    const double quarter = maximum / 4;
    const double magnitude = std::pow(10.0, std::floor(std::log10(quarter)));
    for (double step : {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0}) {
        if (step >= quarter / magnitude) return 4 * magnitude * step;
    }
    // Reached when the quarter is above 8 times its magnitude: 35 gives 40.
    return 40 * magnitude;
}

double largestValue(const std::vector<std::vector<double>>& series) {
    // NaN never replaces this value, because std::max keeps its first argument when the comparison
    // is false.
    double largest = 0;
    for (const auto& values : series)
        for (double value : values) largest = std::max(largest, value);
    return largest;
}

std::vector<Span> outageBands(const std::vector<double>& values, std::size_t capacity, double k, double left,
                              double width, double minWidth) {
    std::vector<Span> bands;
    const std::size_t n = values.size();
    const auto x = [&](std::size_t i) { return timeAxisX(i, n, capacity, k, left, width); };
    // NaN, a sample without checks, is neither an answer nor an outage.
    for (std::size_t i = 0; i < n; ++i) {
        if (!(values[i] < 0)) continue;
        std::size_t j = i;
        while (j + 1 < n && values[j + 1] < 0) ++j;
        // A run over samples 3 to 5 spans samples 2 to 6; at either end of the data the run's own
        // sample is the edge.
        Span band{x(i == 0 ? i : i - 1), x(j + 1 < n ? j + 1 : j)};
        if (band.right - band.left < minWidth) {
            const double centre = (band.left + band.right) / 2;
            band = {centre - minWidth / 2, centre + minWidth / 2};
        }
        band.left = std::max(band.left, left);
        band.right = std::min(band.right, left + width);
        if (band.right > band.left) bands.push_back(band);
        i = j;
    }
    return bands;
}

LinePieces linePieces(const std::vector<double>& values) {
    LinePieces pieces;
    const std::size_t n = values.size();
    // A single sample yields neither a run nor a dot.
    if (n < 2) return pieces;
    for (std::size_t i = 0; i < n; ++i) {
        if (!(values[i] >= 0)) continue;
        std::size_t j = i;
        while (j + 1 < n && values[j + 1] >= 0) ++j;
        if (j > i) pieces.runs.emplace_back(i, j);
        else pieces.dots.push_back(i);
        i = j;
    }
    return pieces;
}

double valueY(double value, double axisMax, double top, double height) {
    return top + (1 - std::min(std::max(value / axisMax, 0.0), 1.0)) * height;
}

double gaugeSegmentLength(double length, double scale) {
    // 28 segments have 27 gaps between them.
    return (length - (kGaugeSegments - 1) * 2 * scale) / kGaugeSegments;
}

int litGaugeSegments(double fraction) {
    return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * kGaugeSegments));
}

}  // namespace ui

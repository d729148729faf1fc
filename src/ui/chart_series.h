#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// One line of a metric card's chart.
struct ChartSeries {
    std::vector<double> values;  // oldest first; negative: no answer; NaN: nothing checked
    std::int32_t accent = 0;     // accent variant of the line
    std::string label;           // legend text (UTF-8); empty: no legend entry
    std::uint64_t capacity = 145;  // samples the time axis spans
};

// What a chart over a real stretch of time draws besides its series, one entry per
// sample: labelled lines of the time axis, the band from the fastest to the slowest
// answer (NaN where there is none) and the share of failed checks as a band in the
// danger colour, stronger the larger the share.
struct TimeAxisTick {
    double fraction = 0;  // 0 the first sample, 1 the last
    std::string label;    // UTF-8
    bool operator==(const TimeAxisTick&) const = default;
};
struct TimeChartDecor {
    std::vector<TimeAxisTick> ticks;
    std::vector<double> lows;
    std::vector<double> highs;
    std::vector<double> outageShares;
    bool empty() const { return ticks.empty() && lows.empty() && outageShares.empty(); }
};

// A label/value line of a metric card (UTF-8).
struct CardRow {
    // The colour of the value: the text colour, Warning or Danger.
    enum class Tone { Normal, Warning, Danger };
    std::string label;
    std::string value;
    Tone tone = Tone::Normal;
    bool operator==(const CardRow&) const = default;
};

}  // namespace ui

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// One line of a metric card's chart.
struct ChartSeries {
    std::vector<double> values;  // oldest first; negative: no answer
    std::int32_t accent = 0;     // accent variant of the line
    std::string label;           // legend text (UTF-8); empty: no legend entry
    std::uint64_t capacity = 145;  // samples the time axis spans
};

// A label/value line of a metric card (UTF-8).
struct CardRow {
    std::string label;
    std::string value;
    bool operator==(const CardRow&) const = default;
};

}  // namespace ui

#pragma once

#include <vector>

namespace ui {

// The front face of a metric card for one size and one set of measured texts, in
// physical pixels; s is the DPI scale factor.
struct MetricCardMeasures {
    int width = 0;
    int height = 0;
    double scale = 1.0;
    bool boldBorders = true;
    double titleHeight = 0;
    double valueHeight = 0;
    double subtitleHeight = 0;
    std::vector<double> rowHeights;  // one per row
    bool hasGauge = false;
    bool verticalGauge = false;
    bool hasSeries = false;
};

struct CardBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct MetricCardLayout {
    double border = 1;      // u
    CardBox frame;          // the rounded frame, stroked at half the border inside
    double textLeft = 0;
    double titleTop = 0;
    double valueTop = 0;
    double valueMaxWidth = 0;
    double subtitleTop = 0;
    std::vector<double> rowTops;  // rows that fit, in order
    double rowsEnd = 0;
    bool showGauge = false;
    CardBox gauge;
    bool showChart = false;
    CardBox chart;
};

MetricCardLayout layoutMetricCard(const MetricCardMeasures& m);

// The height (physical pixels) at which layoutMetricCard has room for every row of
// `m`, with the rows as far from the bottom as the title is from the top (or room
// for a horizontal gauge); its own height is not used.
int metricCardHeightForRows(const MetricCardMeasures& m);

}  // namespace ui

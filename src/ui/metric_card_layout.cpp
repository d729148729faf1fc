#include "ui/metric_card_layout.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kRowGap = 6;

double borderWidth(const MetricCardMeasures& m) { return m.boldBorders ? 2 * m.scale : m.scale; }

bool hasHorizontalGauge(const MetricCardMeasures& m) { return m.hasGauge && !m.verticalGauge; }

// Below the last row: room for a horizontal gauge, or the frame's bottom edge.
double spaceBelowRows(const MetricCardMeasures& m) {
    return hasHorizontalGauge(m) ? 48 * m.scale : 12 * m.scale + borderWidth(m);
}

double rowsStartOf(const MetricCardMeasures& m) {
    const double s = m.scale;
    return 26 * s + m.titleHeight + 6 * s + m.valueHeight + 4 * s + m.subtitleHeight + 6 * s;
}

}  // namespace

int metricCardHeightForRows(const MetricCardMeasures& m) {
    double y = rowsStartOf(m);
    double rowsEnd = y;
    for (double rowHeight : m.rowHeights) {
        rowsEnd = y + rowHeight;
        y += rowHeight + kRowGap * m.scale;
    }
    // As far above the bottom as the title is below the top, as a chart would end.
    const double below = hasHorizontalGauge(m) ? spaceBelowRows(m) : 26 * m.scale;
    // Rounding noise must not cost a pixel; the layout's tolerance takes it.
    return static_cast<int>(std::ceil(rowsEnd + below - 1e-6));
}

MetricCardLayout layoutMetricCard(const MetricCardMeasures& m) {
    MetricCardLayout l;
    const double s = m.scale;
    const double w = m.width;
    const double h = m.height;
    l.border = borderWidth(m);
    const double u = l.border;
    l.frame = {12 * s + u / 2, 12 * s + u / 2, w - 24 * s - u, h - 24 * s - u};
    l.textLeft = 26 * s;
    l.titleTop = 26 * s;
    l.valueTop = l.titleTop + m.titleHeight + 6 * s;
    l.valueMaxWidth = w - 52 * s;
    l.subtitleTop = l.valueTop + m.valueHeight + 4 * s;
    const double subtitleBottom = l.subtitleTop + m.subtitleHeight;

    const bool horizontalGauge = hasHorizontalGauge(m);
    const double rowsStart = rowsStartOf(m);
    const double rowsLimit = h - spaceBelowRows(m);
    double y = rowsStart;
    l.rowsEnd = rowsStart;
    for (double rowHeight : m.rowHeights) {
        // The tolerance keeps a row in a card made just tall enough for it.
        if (y + rowHeight > rowsLimit + 1e-6) break;
        l.rowTops.push_back(y);
        l.rowsEnd = y + rowHeight;
        y += rowHeight + kRowGap * s;
    }

    const double contentBottom = horizontalGauge ? h - 48 * s : h - 26 * s;
    const double chartTop = std::max(l.rowsEnd, subtitleBottom) + 12 * s;
    const double chartHeight = contentBottom - chartTop;
    const bool roomForChart = chartHeight >= 28 * s;
    double chartLeft = 26 * s;
    double chartWidth = w - 52 * s;
    if (horizontalGauge) {
        l.showGauge = true;
        l.gauge = {26 * s, h - 40 * s, w - 52 * s, 14 * s};
    } else if (m.hasGauge && roomForChart) {
        l.showGauge = true;
        l.gauge = {26 * s, chartTop, 14 * s, chartHeight};
        chartLeft += 22 * s;
        chartWidth -= 22 * s;
    }
    l.showChart = roomForChart && m.hasSeries;
    l.chart = {chartLeft, chartTop, chartWidth, chartHeight};
    return l;
}

}  // namespace ui

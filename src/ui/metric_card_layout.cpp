#include "ui/metric_card_layout.h"

#include <algorithm>

namespace ui {

MetricCardLayout layoutMetricCard(const MetricCardMeasures& m) {
    MetricCardLayout l;
    const double s = m.scale;
    const double w = m.width;
    const double h = m.height;
    l.border = m.boldBorders ? 2 * s : s;
    const double u = l.border;
    l.frame = {12 * s + u / 2, 12 * s + u / 2, w - 24 * s - u, h - 24 * s - u};
    l.textLeft = 26 * s;
    l.titleTop = 26 * s;
    l.valueTop = l.titleTop + m.titleHeight + 6 * s;
    l.valueMaxWidth = w - 52 * s;
    l.subtitleTop = l.valueTop + m.valueHeight + 4 * s;
    const double subtitleBottom = l.subtitleTop + m.subtitleHeight;

    const bool horizontalGauge = m.hasGauge && !m.verticalGauge;
    const double rowsStart = subtitleBottom + 6 * s;
    const double rowsLimit = horizontalGauge ? h - 48 * s : h - 12 * s - u;
    double y = rowsStart;
    l.rowsEnd = rowsStart;
    for (double rowHeight : m.rowHeights) {
        if (y + rowHeight > rowsLimit) break;
        l.rowTops.push_back(y);
        l.rowsEnd = y + rowHeight;
        y += rowHeight + 6 * s;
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

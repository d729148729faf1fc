/*
 * Checks where a metric card puts its texts, rows, chart and gauge, how high it must be for its
 * rows, and how its series get their colours. The measures go in as plain numbers, with the text
 * heights already known, and the layout comes back as pixel positions, so no window or font is
 * needed. The height function and the layout must agree: the height from the first, given to the
 * second, has to leave room for all rows.
 */
#include <gtest/gtest.h>

#include "ui/metric_card_layout.h"
#include "ui/series_colours.h"

namespace {

// A card with a chart and neither rows nor gauge; the tests change single measures from there.
// Borders are bold and the scale is 1 unless a test sets them.
ui::MetricCardMeasures card(int width, int height) {
    ui::MetricCardMeasures m;
    m.width = width;
    m.height = height;
    m.titleHeight = 12;
    m.valueHeight = 30;
    m.subtitleHeight = 12;
    m.hasSeries = true;
    return m;
}

TEST(MetricCardLayout, TextStackAndChartBelowIt) {
    const auto l = ui::layoutMetricCard(card(284, 189));
    EXPECT_EQ(l.border, 2) << "bold borders";
    // The frame is inset by 12 plus half of the border of 2, so that the whole line lies inside
    // the margin.
    EXPECT_DOUBLE_EQ(l.frame.x, 13);
    EXPECT_DOUBLE_EQ(l.frame.width, 284 - 24 - 2);
    EXPECT_DOUBLE_EQ(l.valueTop, 26 + 12 + 6);
    EXPECT_DOUBLE_EQ(l.subtitleTop, 44 + 30 + 4);
    // No rows: the chart starts 6 + 12 below the subtitle and ends 26 above the bottom.
    EXPECT_TRUE(l.showChart);
    EXPECT_DOUBLE_EQ(l.chart.y, 78 + 12 + 6 + 12);
    // The chart starts at 108 and ends at 189 - 26 = 163, which makes it 55 high.
    EXPECT_DOUBLE_EQ(l.chart.height, 189 - 26 - 108);
    EXPECT_DOUBLE_EQ(l.chart.width, 284 - 52);
}

TEST(MetricCardLayout, RowsStopAtTheirLimitAndPushTheChartOut) {
    auto m = card(284, 189);
    m.hasSeries = false;
    m.boldBorders = false;
    m.rowHeights = std::vector<double>(6, 12);
    const auto l = ui::layoutMetricCard(m);
    // Rows from 96 every 18 px; the limit is 189 - 12 - 1 = 176.
    ASSERT_EQ(l.rowTops.size(), 4u);
    EXPECT_DOUBLE_EQ(l.rowTops[3], 96 + 3 * 18);
    EXPECT_DOUBLE_EQ(l.rowsEnd, 150 + 12);
    EXPECT_FALSE(l.showChart);
}

TEST(MetricCardLayout, GaugesMakeRoom) {
    auto horizontal = card(284, 250);
    horizontal.hasGauge = true;
    const auto h = ui::layoutMetricCard(horizontal);
    EXPECT_TRUE(h.showGauge);
    EXPECT_DOUBLE_EQ(h.gauge.y, 250 - 40);
    EXPECT_DOUBLE_EQ(h.gauge.height, 14);
    // The gauge starts at 210 and the chart ends at 202, so 8 pixels stay free between them.
    EXPECT_DOUBLE_EQ(h.chart.y + h.chart.height, 250 - 48) << "the chart ends above the gauge";

    auto vertical = card(284, 250);
    vertical.hasGauge = true;
    vertical.verticalGauge = true;
    const auto v = ui::layoutMetricCard(vertical);
    EXPECT_TRUE(v.showGauge);
    EXPECT_DOUBLE_EQ(v.gauge.width, 14);
    // The vertical gauge moves the chart's left edge from 26 to 48, its own width of 14 and a gap
    // of 8; the right margin of 26 stays.
    EXPECT_DOUBLE_EQ(v.chart.x, 48);
    EXPECT_DOUBLE_EQ(v.chart.width, 284 - 74);

    // The chart would run from 108 to 140 - 26 = 114, only 6 pixels.
    auto cramped = card(284, 140);
    cramped.hasGauge = true;
    cramped.verticalGauge = true;
    const auto c = ui::layoutMetricCard(cramped);
    EXPECT_FALSE(c.showChart) << "less than 28 px of chart height";
    EXPECT_FALSE(c.showGauge) << "a vertical gauge needs the chart's room";
}

TEST(MetricCardLayout, ScalesWithTheDisplay) {
    auto m = card(568, 378);
    m.scale = 2;
    const auto l = ui::layoutMetricCard(m);
    EXPECT_DOUBLE_EQ(l.border, 4);
    // The margin of 26 doubles on both sides, so the value loses 2 * 52 = 104 of the width.
    EXPECT_DOUBLE_EQ(l.textLeft, 52);
    EXPECT_DOUBLE_EQ(l.valueMaxWidth, 568 - 104);
}

// The height for the rows keeps every row, the last as far from the bottom as the
// title is from the top (or above a horizontal gauge, as one pixel less shows), for
// each way the card ends below them and at a fractional scale.
TEST(MetricCardLayout, HeightForRowsKeepsEveryRowClearOfTheBottom) {
    struct Case {
        const char* name;
        bool hasGauge;
        bool verticalGauge;
        double scale;
        bool boldBorders;
    };
    for (const Case& c : {Case{"no gauge", false, false, 1, true}, Case{"horizontal gauge", true, false, 1, false},
                          Case{"vertical gauge", true, true, 1.25, true}, Case{"no gauge, scaled", false, false, 1.5, false}}) {
        // The height is 0 until all other measures are set, because it is computed from them;
        // setting the scale or the rows after line heights were summed would make it stale.
        auto m = card(252, 0);
        m.hasSeries = false;
        m.hasGauge = c.hasGauge;
        m.verticalGauge = c.verticalGauge;
        m.scale = c.scale;
        m.boldBorders = c.boldBorders;
        m.rowHeights = std::vector<double>(11, 13.4);
        m.height = ui::metricCardHeightForRows(m);
        const auto l = ui::layoutMetricCard(m);
        EXPECT_EQ(l.rowTops.size(), m.rowHeights.size()) << c.name;
        EXPECT_GE(m.height - l.rowsEnd, (c.hasGauge && !c.verticalGauge ? 48 : 26) * c.scale) << c.name;
        // Together with the check above, the space left over is less than one pixel: the height is
        // rounded up to a whole pixel and no further.
        EXPECT_LT(m.height - l.rowsEnd, (c.hasGauge && !c.verticalGauge ? 48 : 26) * c.scale + 1) << c.name;
    }
    auto gauge = card(284, 0);
    gauge.hasGauge = true;
    gauge.rowHeights = std::vector<double>(5, 13.3);
    // The rows end at 96 + 5 * 13.3 + 4 * 6 = 186.5; with 48 below, that is 234.5, rounded up to
    // 235. At 234 the fifth row no longer fits.
    gauge.height = ui::metricCardHeightForRows(gauge) - 1;
    EXPECT_EQ(ui::layoutMetricCard(gauge).rowTops.size(), 4u) << "one pixel less";
    // 96 + 2 rows of 12 with a gap of 6 and 26 below.
    auto two = card(284, 0);
    two.rowHeights = {12, 12};
    EXPECT_EQ(ui::metricCardHeightForRows(two), 96 + 30 + 26);
}

TEST(SeriesColours, RepeatedAccentsGetAnotherShade) {
    const wxColour blue(47, 128, 237);
    const wxColour green(31, 170, 89);
    // The first use of an accent keeps it; only the repeat changes, lighter on a dark background
    // and darker on a light one, since ChangeLightness lightens above 100 and darkens below.
    const auto dark = ui::seriesColours({blue, green, blue}, true);
    EXPECT_EQ(dark[0], blue);
    EXPECT_EQ(dark[1], green);
    EXPECT_EQ(dark[2], blue.ChangeLightness(155));
    const auto light = ui::seriesColours({blue, blue}, false);
    EXPECT_EQ(light[1], blue.ChangeLightness(65));
    EXPECT_NE(light[1], light[0]);
    EXPECT_EQ(ui::valueColour(blue, true), blue.ChangeLightness(135));
    EXPECT_EQ(ui::valueColour(blue, false), blue.ChangeLightness(80));
}

}  // namespace

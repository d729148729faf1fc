#include <gtest/gtest.h>

#include <array>

#include "ui/chart_axis_labels.h"
#include "ui/chart_geometry.h"

namespace {

TEST(ChartAxis, TopIsARoundNumber) {
    struct Case {
        double maximum;
        double top;
    };
    for (const Case& c : std::vector<Case>{{0, 1}, {-5, 1}, {37, 40}, {40, 40}, {120, 120}, {121, 160},
                                            {3.2, 3.2}, {3.3, 4}, {9, 10}, {1000, 1000}, {1001, 1200}}) {
        EXPECT_DOUBLE_EQ(ui::axisTop(c.maximum), c.top) << "maximum " << c.maximum;
    }
}

TEST(ChartAxis, LabelsOfTheMiddleAndEnds) {
    std::vector<double> values;
    for (int i = 0; i <= 37; ++i) values.push_back(i);
    const double top = ui::axisTop(ui::largestValue({values, {-1, -1}}));
    EXPECT_DOUBLE_EQ(top, 40);
    EXPECT_DOUBLE_EQ(top / 2, 20);
    EXPECT_DOUBLE_EQ(ui::axisTop(ui::largestValue({{0, 120}})) / 2, 60);
    EXPECT_DOUBLE_EQ(ui::valueY(40, top, 10, 100), 10);
    EXPECT_DOUBLE_EQ(ui::valueY(20, top, 10, 100), 60);
    EXPECT_DOUBLE_EQ(ui::valueY(90, top, 10, 100), 10) << "clamped to the plot";
}

TEST(ChartAxis, TimeAxisPutsNewestAtTheRightAndCompresses) {
    EXPECT_DOUBLE_EQ(ui::timeAxisX(9, 10, 145, 10, 0, 100), 100);
    EXPECT_DOUBLE_EQ(ui::timeAxisX(0, 145, 145, 10, 0, 100), 0);
    EXPECT_NEAR(ui::timeAxisXForAge(0.1, 10, 0, 100), 45, 1e-9) << "a tenth of the span lies at 45 %";
    EXPECT_DOUBLE_EQ(ui::timeAxisXForAge(0.25, 0, 0, 100), 75) << "k = 0 is linear";
    EXPECT_DOUBLE_EQ(ui::timeAxisX(0, 1, 0, 10, 5, 100), 105) << "a single sample spans at least 1";
    EXPECT_DOUBLE_EQ(ui::timeAxisX(0, 400, 145, 0, 0, 100), 0) << "more samples than capacity";
}

TEST(ChartSeriesPieces, GapsGiveBandsAndLoneSamplesDots) {
    const std::vector<double> values = {5, -1, -1, 7};
    const auto pieces = ui::linePieces(values);
    EXPECT_TRUE(pieces.runs.empty());
    EXPECT_EQ(pieces.dots, (std::vector<std::size_t>{0, 3}));

    const auto bands = ui::outageBands(values, 4, 0, 0, 300, 3);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_DOUBLE_EQ(bands[0].left, ui::timeAxisX(0, 4, 4, 0, 0, 300));
    EXPECT_DOUBLE_EQ(bands[0].right, ui::timeAxisX(3, 4, 4, 0, 0, 300));
}

TEST(ChartSeriesPieces, RunsAndEdges) {
    const auto pieces = ui::linePieces({1, 2, 3, -1, 4, -1, 5, 6});
    EXPECT_EQ(pieces.runs, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {6, 7}}));
    EXPECT_EQ(pieces.dots, (std::vector<std::size_t>{4}));
    EXPECT_TRUE(ui::linePieces({7}).dots.empty()) << "a single sample draws nothing";

    const auto edge = ui::outageBands({-1, -1, 3}, 3, 0, 0, 200, 3);
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_DOUBLE_EQ(edge[0].left, 0) << "a leading run starts at its own first sample";
    EXPECT_DOUBLE_EQ(edge[0].right, 200);

    const auto lone = ui::outageBands({-1}, 145, 10, 0, 200, 3);
    ASSERT_EQ(lone.size(), 1u) << "a single unanswered sample still shows its band";
    EXPECT_DOUBLE_EQ(lone[0].left, 198.5) << "widened to 3 px and clipped to the plot";
    EXPECT_DOUBLE_EQ(lone[0].right, 200);
}

TEST(Gauge, LitSegmentsRound) {
    EXPECT_EQ(ui::litGaugeSegments(0.5), 14);
    EXPECT_EQ(ui::litGaugeSegments(0.49), 14);
    EXPECT_EQ(ui::litGaugeSegments(1.0), 28);
    EXPECT_EQ(ui::litGaugeSegments(-0.2), 0);
    EXPECT_EQ(ui::litGaugeSegments(0.01), 0);
    EXPECT_DOUBLE_EQ(ui::gaugeSegmentLength(28 * 5 + 27 * 2, 1.0), 5);
}

TEST(CardValueFont, LargestSizeThatFits) {
    const auto widthAt = [](int points) { return points * 10.0; };
    EXPECT_EQ(ui::fittingValuePointSize(false, 500, widthAt), 20);
    EXPECT_EQ(ui::fittingValuePointSize(false, 155, widthAt), 15);
    EXPECT_EQ(ui::fittingValuePointSize(false, 50, widthAt), 11) << "never below 11";
    EXPECT_EQ(ui::fittingValuePointSize(true, 50, widthAt), 20);
    EXPECT_EQ(ui::fittingValuePointSize(false, 0, widthAt), 20);
}

TEST(ChartAxis, LabelsThatRoundToTheSameTextAreDrawnOnce) {
    const auto milliseconds = [](double x) { return wxString::Format("%.0f ms", x); };
    const auto oneDecimal = [](double x) { return wxString::Format("%.1f", x); };
    const auto nothingBelowAThousand = [](double x) { return wxString::Format("%.0f k", x / 1000); };
    struct Case {
        double top;
        std::function<wxString(double)> formatter;
        std::array<wxString, 3> labels;
    };
    for (const Case& c : std::vector<Case>{
             {1, milliseconds, {"1 ms", "", "0 ms"}},     // 0.5 rounds to 0
             {3.2, milliseconds, {"3 ms", "2 ms", "0 ms"}},
             {40, milliseconds, {"40 ms", "20 ms", "0 ms"}},
             {1, oneDecimal, {"1.0", "0.5", "0.0"}},
             {1, nothingBelowAThousand, {"", "", "0 k"}},  // only zero keeps its label
         }) {
        EXPECT_EQ(ui::valueAxisLabels(c.top, c.formatter), c.labels) << "top " << c.top;
    }
}

}  // namespace

/*
 * Checks the arithmetic behind the charts, the gauge and the value text of a card without drawing
 * anything. For a chart, the largest value gives a round axis top, which scales the heights and
 * the three labels, while a sample's age gives its place across the plot. In a series, -1 stands
 * for an unanswered check and NaN for no check; both break the line, but only the first gives an
 * outage band. Expected positions are worked out by hand from the plot's start and size.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "ui/chart_axis_labels.h"
#include "ui/chart_geometry.h"

namespace {

TEST(ChartAxis, TopIsARoundNumber) {
    struct Case {
        double maximum;
        double top;
    };
    // A maximum that is already round stays as it is (40, 120, 3.2), and anything above it goes to
    // the next round number, as 121 to 160. Zero and negative maxima give 1, so the axis never has
    // a height of nothing to divide by.
    for (const Case& c : std::vector<Case>{{0, 1}, {-5, 1}, {37, 40}, {40, 40}, {120, 120}, {121, 160},
                                            {3.2, 3.2}, {3.3, 4}, {9, 10}, {1000, 1000}, {1001, 1200}}) {
        EXPECT_DOUBLE_EQ(ui::axisTop(c.maximum), c.top) << "maximum " << c.maximum;
    }
}

TEST(ChartAxis, LabelsOfTheMiddleAndEnds) {
    std::vector<double> values;
    for (int i = 0; i <= 37; ++i) values.push_back(i);
    // The second series holds only unanswered samples, which must not affect the maximum: 37 wins
    // and rounds up to 40.
    const double top = ui::axisTop(ui::largestValue({values, {-1, -1}}));
    EXPECT_DOUBLE_EQ(top, 40);
    const auto milliseconds = [](double x) { return wxString::Format("%.0f ms", x); };
    EXPECT_EQ(ui::valueAxisLabels(top, milliseconds), (std::array<wxString, 3>{"40 ms", "20 ms", "0 ms"}));
    EXPECT_EQ(ui::valueAxisLabels(ui::axisTop(ui::largestValue({{0, 120}})), milliseconds),
              (std::array<wxString, 3>{"120 ms", "60 ms", "0 ms"}));
    EXPECT_DOUBLE_EQ(ui::valueY(40, top, 10, 100), 10);
    // Half of the top lies halfway down a plot that starts at 10 and is 100 high: 10 + 100 * (1 -
    // 20 / 40) = 60.
    EXPECT_DOUBLE_EQ(ui::valueY(20, top, 10, 100), 60);
    EXPECT_DOUBLE_EQ(ui::valueY(90, top, 10, 100), 10) << "clamped to the plot";
}

TEST(ChartAxis, TimeAxisPutsNewestAtTheRightAndCompresses) {
    // Sample 9 of 10 is the newest and sits at the right edge even though the capacity of 145 is
    // far from used up.
    EXPECT_DOUBLE_EQ(ui::timeAxisX(9, 10, 145, 10, 0, 100), 100);
    EXPECT_DOUBLE_EQ(ui::timeAxisX(0, 145, 145, 10, 0, 100), 0);
    // With k = 10 the place is 1 - 11 * 0.1 / (1 + 10 * 0.1) = 0.45, so recent samples get more
    // room than old ones.
    EXPECT_NEAR(ui::timeAxisXForAge(0.1, 10, 0, 100), 45, 1e-9) << "a tenth of the span lies at 45 %";
    EXPECT_DOUBLE_EQ(ui::timeAxisXForAge(0.25, 0, 0, 100), 75) << "k = 0 is linear";
    // One sample with no capacity would span 0 steps and divide by zero; with a span of 1 its age
    // is 0, which puts it at the right edge, 5 + 100.
    EXPECT_DOUBLE_EQ(ui::timeAxisX(0, 1, 0, 10, 5, 100), 105) << "a single sample spans at least 1";
    EXPECT_DOUBLE_EQ(ui::timeAxisX(0, 400, 145, 0, 0, 100), 0) << "more samples than capacity";
    // A series longer than its capacity spans its own length: the middle stays in the middle.
    EXPECT_DOUBLE_EQ(ui::timeAxisX(200, 401, 145, 0, 0, 100), 50);
    // The same half-way age on the compressed axis: 120 * (1 - 11 * 0.5 / 6) = 10.
    EXPECT_NEAR(ui::timeAxisX(200, 401, 145, 10, 0, 120), 10, 1e-9);
}

TEST(ChartSeriesPieces, GapsGiveBandsAndLoneSamplesDots) {
    const std::vector<double> values = {5, -1, -1, 7};
    const auto pieces = ui::linePieces(values);
    EXPECT_TRUE(pieces.runs.empty());
    // A sample with no drawable neighbour belongs to no line, so it needs a dot to be seen at all.
    EXPECT_EQ(pieces.dots, (std::vector<std::size_t>{0, 3}));

    // Capacity 7 on a compressed axis: sample 0 is half the span old, at 1 - 11 * 0.5 / 6.
    const auto bands = ui::outageBands(values, 7, 10, 10, 300, 3);
    ASSERT_EQ(bands.size(), 1u);
    // The band reaches from the last answered sample to the next one, not just over the unanswered
    // ones: sample 0 lies at 10 + 300 / 12 = 35 and sample 3 at the right edge.
    EXPECT_NEAR(bands[0].left, 35, 1e-9);
    EXPECT_DOUBLE_EQ(bands[0].right, 310);
}

TEST(ChartSeriesPieces, ZeroIsAnAnswer) {
    const std::vector<double> values = {0, 0, -1, 0, 3, 0, -1, 0};
    const auto pieces = ui::linePieces(values);
    // Runs name their first and last sample, both included, so {3, 5} covers samples 3, 4 and 5.
    EXPECT_EQ(pieces.runs, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {3, 5}}));
    EXPECT_EQ(pieces.dots, (std::vector<std::size_t>{7}));
    EXPECT_TRUE(ui::outageBands({0, 0, 0}, 3, 0, 0, 200, 3).empty());

    // Only the two unanswered samples give bands: from sample 1 to 3 and 5 to 7.
    const auto bands = ui::outageBands(values, 8, 0, 0, 700, 3);
    const ui::Span expected[] = {{100, 300}, {500, 700}};
    ASSERT_EQ(bands.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(bands[i].left, expected[i].left, 1e-9) << i;
        EXPECT_NEAR(bands[i].right, expected[i].right, 1e-9) << i;
    }
    EXPECT_DOUBLE_EQ(ui::valueY(0, 40, 10, 100), 110) << "zero lies on the bottom line";
}

TEST(ChartSeriesPieces, NothingCheckedIsAGapNotAnOutage) {
    // NaN equals nothing, itself included, so code that handles these series must test for it
    // explicitly and not by comparing with a marker as for -1.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> values = {4, 6, none, 5, none, none, 7, 8};
    const auto pieces = ui::linePieces(values);
    EXPECT_EQ(pieces.runs, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {6, 7}}));
    EXPECT_EQ(pieces.dots, (std::vector<std::size_t>{3}));
    EXPECT_TRUE(ui::outageBands(values, 8, 0, 0, 700, 3).empty());
    EXPECT_DOUBLE_EQ(ui::largestValue({values}), 8);
}

TEST(ChartSeriesPieces, BandAtTheOldestSampleIsClippedToThePlot) {
    // Sample 0 at x 10, sample 1 one 144th of 200 further; widened to 3 around its centre.
    std::vector<double> values(145, 5);
    values[0] = -1;
    const auto bands = ui::outageBands(values, 145, 0, 10, 200, 3);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_DOUBLE_EQ(bands[0].left, 10);
    // The centre is 10.69, so widening gives 9.19 to 12.19. The left side is then cut at 10
    // without moving the right one, which leaves the band narrower than 3.
    EXPECT_NEAR(bands[0].right, 10 + 100.0 / 144 + 1.5, 1e-9);
}

TEST(ChartSeriesPieces, RunsAndEdges) {
    const auto pieces = ui::linePieces({1, 2, 3, -1, 4, -1, 5, 6});
    EXPECT_EQ(pieces.runs, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {6, 7}}));
    EXPECT_EQ(pieces.dots, (std::vector<std::size_t>{4}));
    // The rule for lone samples does not reach a series of one, which gets no dot.
    EXPECT_TRUE(ui::linePieces({7}).dots.empty()) << "a single sample draws nothing";

    const auto edge = ui::outageBands({-1, -1, 3}, 3, 0, 0, 200, 3);
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_DOUBLE_EQ(edge[0].left, 0) << "a leading run starts at its own first sample";
    EXPECT_DOUBLE_EQ(edge[0].right, 200);

    // The only sample is also the newest, so its band starts and ends at 200; widening gives 198.5
    // to 201.5 before the clip.
    const auto lone = ui::outageBands({-1}, 145, 10, 0, 200, 3);
    ASSERT_EQ(lone.size(), 1u) << "a single unanswered sample still shows its band";
    EXPECT_DOUBLE_EQ(lone[0].left, 198.5) << "widened to 3 px and clipped to the plot";
    EXPECT_DOUBLE_EQ(lone[0].right, 200);
}

TEST(Gauge, LitSegmentsRound) {
    EXPECT_EQ(ui::litGaugeSegments(0.5), 14);
    // 0.49 * 28 is 13.72 and rounds up to 14, while 0.01 * 28 is 0.28 and lights nothing.
    EXPECT_EQ(ui::litGaugeSegments(0.49), 14);
    EXPECT_EQ(ui::litGaugeSegments(1.0), 28);
    EXPECT_EQ(ui::litGaugeSegments(-0.2), 0);
    EXPECT_EQ(ui::litGaugeSegments(0.01), 0);
    // The length of 194 is 28 segments of 5 with 27 gaps of 2 between them.
    EXPECT_DOUBLE_EQ(ui::gaugeSegmentLength(28 * 5 + 27 * 2, 1.0), 5);
}

TEST(CardValueFont, LargestSizeThatFits) {
    const auto widthAt = [](int points) { return points * 10.0; };
    EXPECT_EQ(ui::fittingValuePointSize(false, 500, widthAt), 20);
    // At 10 per point, 15 points take 150 of the 155 and 16 would take 160.
    EXPECT_EQ(ui::fittingValuePointSize(false, 155, widthAt), 15);
    EXPECT_EQ(ui::fittingValuePointSize(false, 50, widthAt), 11) << "never below 11";
    // With true as the first argument the size stays 20, although the text would need 200 of the
    // 50 given.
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
    // Where texts are equal the lower label stays and the ones above it turn blank. With a top of
    // 1 the last formatter gives "0 k" three times, so just the bottom one is left.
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

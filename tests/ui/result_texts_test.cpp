/*
 * Checks the short texts for probe results, the latency history behind a chart, and the rules for
 * which target stays selected. Results are built by one helper from a status and a latency, where
 * -1 stands for no latency.
 */
#include <gtest/gtest.h>

#include "ui/result_texts.h"
#include "ui/target_selection.h"

namespace {

ScanResult result(ProbeStatus status, std::int64_t latency) {
    ScanResult r;
    r.status = status;
    r.latencyMs = latency;
    return r;
}

TEST(ResultTexts, StatusTextForEveryStatus) {
    struct Case {
        ProbeStatus status;
        std::int64_t latency;
        const char* text;
    };
    // The latency matters only for an available service: 0 is a real figure, -1 becomes "up", and
    // the 5000 of a timeout is not shown. A status outside the enum falls back to "--".
    for (const Case& c : std::vector<Case>{{ProbeStatus::Available, 12, "12 ms"},
                                           {ProbeStatus::Available, 0, "0 ms"},
                                           {ProbeStatus::Available, -1, "up"},
                                           {ProbeStatus::Timeout, 5000, "timeout"},
                                           {ProbeStatus::Refused, 3, "refused"},
                                           {ProbeStatus::Error, -1, "error"},
                                           {static_cast<ProbeStatus>(9), 1, "--"}}) {
        const ScanResult r = result(c.status, c.latency);
        EXPECT_EQ(ui::statusText(&r), c.text);
    }
    EXPECT_EQ(ui::statusText(nullptr), "--");
}

TEST(ResultTexts, PercentText) {
    EXPECT_EQ(ui::percentText(97.54), "97.5%");
    EXPECT_EQ(ui::percentText(100), "100.0%");
    EXPECT_EQ(ui::percentText(0), "0.0%");
    EXPECT_EQ(ui::percentText(-1), "--");
    // The sign has to be tested before rounding, or this would come out as a zero percentage.
    EXPECT_EQ(ui::percentText(-0.01), "--");
}

TEST(ResultTexts, Subtitles) {
    EXPECT_EQ(ui::serviceSubtitle("alpha", Protocol::TCP, 443), "alpha \u2022 TCP/443");
    // ICMP has no ports, so the number is dropped; an unknown protocol keeps its own.
    EXPECT_EQ(ui::serviceSubtitle("alpha", Protocol::ICMP, 0), "alpha \u2022 ICMP");
    EXPECT_EQ(ui::serviceSubtitle("b", static_cast<Protocol>(8), 1), "b \u2022 Unknown/1");
}

TEST(ResultHistory, ValuesAndBound) {
    EXPECT_EQ(ui::historyValue(result(ProbeStatus::Available, -1)), 0) << "up without latency adds 0";
    EXPECT_EQ(ui::historyValue(result(ProbeStatus::Available, 17)), 17);
    // Failures are stored as -1 whatever their latency, which keeps them apart from the 0 of an
    // answer without one.
    EXPECT_EQ(ui::historyValue(result(ProbeStatus::Refused, 17)), -1);

    std::vector<double> history;
    for (int i = 0; i < 150; ++i) ui::appendHistory(history, i);
    // Of the values 0 to 149 the five oldest are dropped from the front, leaving 5 to 149.
    ASSERT_EQ(history.size(), 145u);
    EXPECT_EQ(history.front(), 5);
    EXPECT_EQ(history.back(), 149);

    const std::vector<ScanResult> newestFirst = {result(ProbeStatus::Available, 3), result(ProbeStatus::Timeout, -1),
                                                 result(ProbeStatus::Available, 1)};
    // Results come newest first but the history runs oldest first, so the order is reversed and
    // the timeout stays in its place as -1.
    EXPECT_EQ(ui::historyFromResults(newestFirst), (std::vector<double>{1, -1, 3}));
}

TEST(TargetSelection, SavedHostAndDeletion) {
    std::vector<Target> targets(3);
    targets[0].hostname = "a";
    targets[1].hostname = "B";
    targets[2].hostname = "c";
    EXPECT_EQ(ui::indexOfSavedHost(targets, "c"), 2u);
    // A host that is not found selects the first target.
    EXPECT_EQ(ui::indexOfSavedHost(targets, "b"), 0u) << "exact bytes only";
    EXPECT_EQ(ui::indexOfSavedHost(targets, ""), 0u);
    // The arguments are the deleted index, then the selected one. The function gets no list
    // length, so deleting a selected last entry yields an index one past the new end.
    EXPECT_EQ(ui::selectionAfterDelete(0, 2), 1u) << "a target above the selection";
    EXPECT_EQ(ui::selectionAfterDelete(2, 2), 2u) << "the selected one: its successor moves up";
    EXPECT_EQ(ui::selectionAfterDelete(2, 1), 1u);
}

TEST(TargetSelection, UptimeRefreshOncePerMinute) {
    EXPECT_TRUE(ui::uptimeRefreshDue(0, 1000));
    // 59 seconds are too few; exactly 60 are enough.
    EXPECT_FALSE(ui::uptimeRefreshDue(1000, 1059));
    EXPECT_TRUE(ui::uptimeRefreshDue(1000, 1060));
}

}  // namespace

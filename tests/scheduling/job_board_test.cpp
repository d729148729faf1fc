#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scheduling/job_board.h"

namespace {

std::vector<ScanJob> jobsOf(const std::string& host, std::vector<std::uint16_t> ports) {
    Target target;
    target.hostname = host;
    auto shared = std::make_shared<const Target>(target);
    std::vector<ScanJob> jobs;
    for (std::uint16_t port : ports) jobs.push_back({shared, Service("svc", Protocol::TCP, port), 100});
    return jobs;
}

std::string taken(JobBoard& board) {
    const std::optional<ScanJob> job = board.take();
    return job ? job->target->hostname + ":" + std::to_string(job->service.port) : "none";
}

TEST(JobBoard, TakesTheFirstJobOfAHostWithoutARunningProbeAndKeepsThePlacesOfTheOthers) {
    JobBoard board;
    EXPECT_EQ(board.add(jobsOf("a", {1, 2})), 0u);
    EXPECT_EQ(board.add(jobsOf("b", {1})), 2u);
    board.add(jobsOf("c", {1, 2}));
    EXPECT_EQ(board.queued(), 5u);

    EXPECT_EQ(taken(board), "a:1");
    EXPECT_EQ(taken(board), "b:1");  // a:2 waits for a:1
    EXPECT_EQ(taken(board), "c:1");
    EXPECT_EQ(taken(board), "none");
    EXPECT_FALSE(board.hasEligible());

    board.release("c");
    board.release("a");
    // a:2 was queued before c:2, so it goes first whichever host was released first.
    EXPECT_EQ(taken(board), "a:2");
    EXPECT_EQ(taken(board), "c:2");
    EXPECT_EQ(board.queued(), 0u);
}

TEST(JobBoard, AHostStaysBusyUntilItsLastJobIsCompletedAndTheLastOfAllEndsTheBurst) {
    JobBoard board;
    board.add(jobsOf("a", {1}));
    board.add(jobsOf("b", {1}));
    ASSERT_EQ(taken(board), "a:1");
    ASSERT_EQ(taken(board), "b:1");

    // Recorded before its worker let go of the host, as the writer may be quicker.
    EXPECT_FALSE(board.complete("a"));
    EXPECT_EQ(board.busyHosts(), (std::set<std::string>{"b"}));
    board.release("a");
    EXPECT_EQ(board.busyHosts(), (std::set<std::string>{"b"}));

    board.release("b");
    EXPECT_EQ(board.busyHosts(), (std::set<std::string>{"b"})) << "released but not yet recorded";
    EXPECT_TRUE(board.complete("b"));
    EXPECT_TRUE(board.busyHosts().empty());
    EXPECT_EQ(board.add(jobsOf("a", {1})), 0u);
}

// The writer may record a result before its worker lets go of the host; until the
// worker does, no other probe of that host may start, whatever is added meanwhile.
TEST(JobBoard, AHostWhoseProbeStillRunsGetsNoSecondProbeWhenItsResultIsRecordedFirst) {
    JobBoard board;
    board.add(jobsOf("a", {1}));
    ASSERT_EQ(taken(board), "a:1");
    EXPECT_TRUE(board.complete("a"));
    board.add(jobsOf("a", {2}));
    EXPECT_EQ(taken(board), "none") << "a:1 still runs";
    board.release("a");
    EXPECT_EQ(taken(board), "a:2");

    board.add(jobsOf("b", {1, 2}));
    ASSERT_EQ(taken(board), "b:1");
    EXPECT_FALSE(board.complete("b"));
    board.add(jobsOf("b", {3}));
    EXPECT_EQ(taken(board), "none") << "b:1 still runs";
    board.release("b");
    EXPECT_EQ(taken(board), "b:2");
}

TEST(JobBoard, JobsFinishingAfterAClearChangeNothing) {
    JobBoard board;
    board.add(jobsOf("a", {1, 2}));
    ASSERT_EQ(taken(board), "a:1");
    board.clear();
    board.release("a");
    EXPECT_FALSE(board.complete("a"));
    EXPECT_EQ(taken(board), "none");
    EXPECT_EQ(board.add(jobsOf("b", {1})), 0u);
}

}  // namespace

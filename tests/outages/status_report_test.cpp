/*
 * Checks the columns that statusReport and eventLines produce and which outages count, on records
 * built in memory with fixed times.
 */
#include <gtest/gtest.h>

#include "outages/status_report.h"

namespace {

TEST(StatusReport, ATabOrLineBreakInANameOrReasonCannotShiftTheColumns) {
    Target target;
    target.hostname = "evil\thost\nname";
    target.services = {Service("web\tsite", Protocol::TCP, 80)};
    ScanResult latest;
    latest.hostname = target.hostname;
    latest.serviceName = "web\tsite";
    latest.status = ProbeStatus::Error;
    latest.scannedAt = 0;
    latest.reason = "line one\r\nline two";
    const StatusReport report = statusReport({target}, {latest}, {});
    // Each tab, carriage return and line feed becomes one space, so "\r\n" leaves two between
    // "line one" and "line two".
    EXPECT_EQ(report.lines, std::vector<std::string>{
                                "evil host name\tweb site\terror\t1970-01-01T00:00:00Z\t-\tline one  line two"});
    EXPECT_FALSE(report.anyInOutage);
}

TEST(StatusReport, OnlyAnOpenOutageOfAWatchedServiceCountsAndEventsShowOngoingOnesToNow) {
    Target target;
    target.hostname = "a";
    target.services = {Service("web", Protocol::TCP, 80)};
    OutageRecord open;
    open.hostname = "a";
    open.serviceName = "gone";
    open.startedAt = 100;
    // The target has no service called "gone", so its open outage is left out of the verdict.
    EXPECT_FALSE(statusReport({target}, {}, {open}).anyInOutage);
    open.serviceName = "web";
    EXPECT_TRUE(statusReport({target}, {}, {open}).anyInOutage);
    target.enabled = false;
    EXPECT_FALSE(statusReport({target}, {}, {open}).anyInOutage);

    OutageRecord ended = open;
    ended.endedAt = 160;
    ended.reason = "refused";
    // The times are 100 and 160 s after the epoch, so the ended outage lasted 60 s. The open one
    // is measured to the 400 passed in, which gives 300, and its empty reason shows as a dash.
    EXPECT_EQ(eventLines({ended, open}, 400),
              (std::vector<std::string>{"a\tweb\t1970-01-01T00:01:40Z\t1970-01-01T00:02:40Z\t60\trefused",
                                        "a\tweb\t1970-01-01T00:01:40Z\t-\t300\t-"}));
}

}  // namespace

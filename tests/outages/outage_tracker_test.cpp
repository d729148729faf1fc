/*
 * Feeds batches of scan results to an OutageTracker and compares its verdicts, events and stored
 * rows with what the rules call for. Each batch goes to process with the list of watched targets
 * and the current time, and the update that comes back holds one verdict per result and the events
 * of that batch. A tracker built on the database writes its outages there, and stored reads them
 * back as text; one built on nullptr is checked through its events and state alone. The last test
 * leaves the tracker out and checks the latest results that the database returns.
 */
#include <gtest/gtest.h>

#include <memory>

#include "outages/outage_tracker.h"
#include "storage/storage_test_support.h"

namespace {

using storagetest::RawDatabase;
using storagetest::StorageTest;

constexpr std::int64_t kStart = 1'700'000'000;

ScanResult check(const std::string& service, ProbeStatus status, std::int64_t at, std::string reason = {}) {
    ScanResult r = storagetest::result("web.example", service, status, status == ProbeStatus::Available ? 12 : -1, at);
    r.reason = std::move(reason);
    return r;
}

// Two services, so that HTTPS can be taken away while the target itself stays in the list.
std::vector<Target> watched(bool enabled = true) {
    Target t = storagetest::target("web.example",
                                   {storagetest::service("HTTPS", Protocol::TCP, 443),
                                    storagetest::service("SSH", Protocol::TCP, 22)});
    t.ipAddress = "10.0.0.5";
    t.enabled = enabled;
    return {t};
}

class OutageTrackerTest : public StorageTest {
protected:
    // One result per call, as a batch of its own.
    OutageTracker::Update feed(OutageTracker& tracker, ProbeStatus status, std::int64_t at, std::string reason = {},
                               const std::string& service = "HTTPS") {
        // The scan time also serves as the current time of the batch. The targets member is read
        // at each call, so a test can change the list between two calls.
        return tracker.process({check(service, status, at, std::move(reason))}, targets, at);
    }
    // The tests pick columns by number: 2 is the start, 3 the end or 'open', 4 the failed checks
    // and 6 the reason.
    std::vector<std::vector<std::string>> stored() {
        return RawDatabase(path()).rows(
            "SELECT hostname, svc_name, started_at, IFNULL(ended_at, 'open'), failed_checks, status, reason "
            "FROM outages ORDER BY id");
    }
    std::vector<Target> targets = watched();
};

TEST_F(OutageTrackerTest, AnOutageThatStartsLastsAndEndsIsStoredOnceWithItsStartEndAndFirstReason) {
    // Under the default rules a single time-out is enough to start an outage.
    OutageTracker tracker(db.get(), OutageRules{});
    EXPECT_TRUE(feed(tracker, ProbeStatus::Timeout, kStart, "no answer within 5000 ms").inOutage.front());
    // This reason must not replace the first one; the stored row is checked for that below.
    EXPECT_TRUE(feed(tracker, ProbeStatus::Timeout, kStart + 60, "later reason").inOutage.front());
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored().front()[3], "open");
    EXPECT_TRUE(tracker.stateOf("web.example", "HTTPS")->inOutage);
    EXPECT_EQ(tracker.outageCount(), 1u);

    const OutageTracker::Update end = feed(tracker, ProbeStatus::Available, kStart + 125);
    EXPECT_FALSE(end.inOutage.front());
    ASSERT_EQ(end.events.size(), 1u);
    EXPECT_EQ(end.events.front().kind, OutageEvent::Kind::Recovered);
    // The record has an end, so its length is 125 s whatever time is passed in; the 0 plays no
    // part.
    EXPECT_EQ(end.events.front().record.seconds(0), 125);
    EXPECT_EQ(end.events.front().address, "10.0.0.5");
    // The count of 2 covers both time-outs. The answer that ends the outage is not added to it.
    const std::vector<std::vector<std::string>> expected = {
        {"web.example", "HTTPS", std::to_string(kStart), std::to_string(kStart + 125), "2", "1",
         "no answer within 5000 ms"}};
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(tracker.outageCount(), 0u);
    EXPECT_EQ(db->outageHistory(0, true, 0).size(), 1u);
}

TEST_F(OutageTrackerTest, ConfirmAfterThreeIgnoresTwoFailuresInARowAndStartsOnTheThirdFromTheFirst) {
    // The fields are refused, error and the number of failures in a row that make an outage.
    OutageTracker tracker(db.get(), OutageRules{false, false, 3});
    EXPECT_FALSE(feed(tracker, ProbeStatus::Timeout, kStart, "first").inOutage.front());
    EXPECT_FALSE(feed(tracker, ProbeStatus::Timeout, kStart + 60).inOutage.front());
    // An answer ends the run of two failures, so the next time-out counts as the first again.
    EXPECT_FALSE(feed(tracker, ProbeStatus::Available, kStart + 120).inOutage.front());
    EXPECT_FALSE(feed(tracker, ProbeStatus::Timeout, kStart + 180, "again").inOutage.front());
    EXPECT_FALSE(feed(tracker, ProbeStatus::Timeout, kStart + 240).inOutage.front());
    // Failures that are not confirmed leave no trace in the table, even with four of them seen by
    // now.
    EXPECT_TRUE(stored().empty());
    const OutageTracker::Update third = feed(tracker, ProbeStatus::Timeout, kStart + 300);
    EXPECT_TRUE(third.inOutage.front());
    ASSERT_EQ(third.events.size(), 1u);
    EXPECT_EQ(third.events.front().kind, OutageEvent::Kind::Started);
    ASSERT_EQ(stored().size(), 1u);
    // The start is the first failure of the unbroken run, kStart + 180, and not the confirming
    // check at kStart + 300. The reason "again" comes from that first failure as well.
    EXPECT_EQ(stored().front()[2], std::to_string(kStart + 180));
    EXPECT_EQ(stored().front()[4], "3");
    EXPECT_EQ(stored().front()[6], "again");
}

TEST_F(OutageTrackerTest, RefusedAndErrorCountOnlyWhenSwitchedOn) {
    struct Case {
        ProbeStatus status;
        OutageRules rules;
        bool outage;
    };
    // Each switch lets in its own status only: an error stays uncounted with refused switched on,
    // while a time-out counts with both off.
    const Case cases[] = {
        {ProbeStatus::Refused, {false, false, 1}, false}, {ProbeStatus::Refused, {true, false, 1}, true},
        {ProbeStatus::Error, {false, false, 1}, false},   {ProbeStatus::Error, {false, true, 1}, true},
        {ProbeStatus::Error, {true, false, 1}, false},    {ProbeStatus::Timeout, {false, false, 1}, true},
    };
    for (const Case& c : cases) {
        // A new tracker for each case, without a database, keeps an outage of one case from
        // carrying over to the next.
        OutageTracker tracker(nullptr, c.rules);
        SCOPED_TRACE(statusWord(c.status) + std::string(c.rules.onRefused ? " refused on" : "") +
                     (c.rules.onError ? " error on" : ""));
        EXPECT_EQ(feed(tracker, c.status, kStart).inOutage.front(), c.outage);
        EXPECT_EQ(tracker.outageCount(), c.outage ? 1u : 0u);
    }
}

TEST_F(OutageTrackerTest, AFailureThatDoesNotCountLeavesAnOpenOutageOpenUntilAnAnswer) {
    OutageTracker tracker(db.get(), OutageRules{});
    feed(tracker, ProbeStatus::Timeout, kStart, "silent");
    // The verdict is about this one result, while stateOf is about the service. A refusal is no
    // outage under these rules, but it is no answer either, so the two differ here.
    EXPECT_FALSE(feed(tracker, ProbeStatus::Refused, kStart + 60).inOutage.front());
    EXPECT_TRUE(tracker.stateOf("web.example", "HTTPS")->inOutage);
    EXPECT_TRUE(feed(tracker, ProbeStatus::Timeout, kStart + 120).inOutage.front());
    feed(tracker, ProbeStatus::Available, kStart + 180);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored().front()[3], std::to_string(kStart + 180));
    // The refusal in between is counted too: time-out, refusal and time-out make 3, though the
    // refusal could not have started an outage.
    EXPECT_EQ(stored().front()[4], "3");
}

TEST_F(OutageTrackerTest, AnOutageOpenAtQuitEndsWithTheFirstAvailableResultAfterTheNextStart) {
    {
        // The inner scope destroys the first tracker while its outage is open, and that must not
        // write an end to the row.
        OutageTracker first(db.get(), OutageRules{});
        feed(first, ProbeStatus::Timeout, kStart, "down");
    }
    db->close();
    // A second manager on the same file stands for the next start of the program; what it knows
    // must come from the disk.
    auto reopened = std::make_shared<DatabaseManager>();
    ASSERT_TRUE(reopened->open(path().string()));
    ASSERT_TRUE(reopened->migrate());
    OutageTracker second(reopened.get(), OutageRules{});
    // This has to come before the first batch, so that the time-out at kStart + 600 continues the
    // stored outage instead of starting another.
    second.restore(reopened->latestResults(), reopened->openOutages());
    EXPECT_TRUE(second.stateOf("web.example", "HTTPS")->inOutage);

    EXPECT_TRUE(feed(second, ProbeStatus::Timeout, kStart + 600).inOutage.front());
    const OutageTracker::Update end = feed(second, ProbeStatus::Available, kStart + 900);
    ASSERT_EQ(end.events.size(), 1u);
    EXPECT_EQ(end.events.front().kind, OutageEvent::Kind::Recovered);
    // One row across both runs: the start and reason of the first, and a count of 2 from one
    // time-out in each.
    const std::vector<std::vector<std::string>> expected = {
        {"web.example", "HTTPS", std::to_string(kStart), std::to_string(kStart + 900), "2", "1", "down"}};
    EXPECT_EQ(stored(), expected);
}

TEST_F(OutageTrackerTest, ARemovedServiceARemovedTargetAndADisabledTargetEndTheirOpenOutage) {
    struct Case {
        const char* what;
        std::vector<Target> after;
    };
    std::vector<Target> withoutHttps = watched();
    // The first service is HTTPS, the one in outage; SSH stays, so the target is still watched.
    withoutHttps.front().services.erase(withoutHttps.front().services.begin());
    const Case cases[] = {{"service removed", withoutHttps}, {"target removed", {}}, {"disabled", watched(false)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutageTracker tracker(nullptr, OutageRules{});
        feed(tracker, ProbeStatus::Timeout, kStart);
        // The batch is empty, so the end can only come from the changed list. Its time is the one
        // passed in, kStart + 30.
        const OutageTracker::Update update = tracker.process({}, c.after, kStart + 30);
        ASSERT_EQ(update.events.size(), 1u);
        // Dropped and not Recovered, because no answer was seen.
        EXPECT_EQ(update.events.front().kind, OutageEvent::Kind::Dropped);
        EXPECT_EQ(update.events.front().record.endedAt, kStart + 30);
        EXPECT_EQ(tracker.outageCount(), 0u);
    }
}

TEST_F(OutageTrackerTest, WhileTheListStaysTheSameOnlyTheServicesItNoLongerWatchesEnd) {
    // One list held across the batches, as the window holds the registry's.
    const TargetSnapshot list(watched());
    OutageTracker tracker(nullptr, OutageRules{});
    tracker.process({check("HTTPS", ProbeStatus::Timeout, kStart)}, list, kStart);
    // Three empty batches at 60, 120 and 180 s. The open outage must neither end nor be reported
    // again while its service is still in the list.
    for (int batch = 1; batch <= 3; ++batch) {
        const OutageTracker::Update update = tracker.process({}, list, kStart + 60 * batch);
        EXPECT_TRUE(update.events.empty());
        EXPECT_EQ(tracker.outageCount(), 1u);
    }
    // A late result of a service the target no longer has ends in its own batch.
    const OutageTracker::Update late = tracker.process({check("FTP", ProbeStatus::Timeout, kStart + 240)}, list,
                                                       kStart + 240);
    // One result gives two events, in this order: the time-out starts an outage, and the check
    // against the list drops it because the target has no FTP service.
    ASSERT_EQ(late.events.size(), 2u);
    EXPECT_EQ(late.events[0].kind, OutageEvent::Kind::Started);
    EXPECT_EQ(late.events[1].kind, OutageEvent::Kind::Dropped);
    // The dropped service leaves no state behind, and the count goes back to the one open HTTPS
    // outage.
    EXPECT_FALSE(tracker.stateOf("web.example", "FTP"));
    EXPECT_EQ(tracker.outageCount(), 1u);
    EXPECT_TRUE(tracker.stateOf("web.example", "HTTPS")->inOutage);
}

TEST_F(OutageTrackerTest, ResultsOfUnknownOrDisabledTargetsChangeNothing) {
    OutageTracker tracker(db.get(), OutageRules{});
    ScanResult stranger = check("HTTPS", ProbeStatus::Timeout, kStart);
    stranger.hostname = "elsewhere.example";
    const OutageTracker::Update update = tracker.process({stranger}, targets, kStart);
    // An ignored result still gets its verdict, which keeps the flags in step with the results.
    EXPECT_FALSE(update.inOutage.front());
    targets = watched(false);
    EXPECT_FALSE(feed(tracker, ProbeStatus::Timeout, kStart).inOutage.front());
    EXPECT_TRUE(stored().empty());
}

TEST_F(OutageTrackerTest, AnOutageThatStartsAndEndsInOneBatchIsStoredOnce) {
    OutageTracker tracker(db.get(), OutageRules{});
    // Results are handled in the order given: the first outage runs from kStart to kStart + 60,
    // the second starts at kStart + 120 and stays open.
    const OutageTracker::Update update = tracker.process(
        {check("HTTPS", ProbeStatus::Timeout, kStart, "gone"), check("HTTPS", ProbeStatus::Available, kStart + 60),
         check("HTTPS", ProbeStatus::Timeout, kStart + 120, "gone again")},
        targets, kStart + 120);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(update.inOutage, (std::vector<bool>{true, false, true}));
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][3], std::to_string(kStart + 60));
    EXPECT_EQ(rows[1][3], "open");
    EXPECT_EQ(rows[1][6], "gone again");
    // The open one keeps its row: its end updates it rather than adding a third.
    feed(tracker, ProbeStatus::Available, kStart + 180);
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(stored()[1][3], std::to_string(kStart + 180));
}

TEST_F(OutageTrackerTest, LatestResultsKeepTheirReasonAcrossARestart) {
    ScanResult failed = check("SSH", ProbeStatus::Refused, kStart, "the port is closed: Connection refused");
    ASSERT_TRUE(db->saveScanResult(failed));
    // Built here but saved only at the end, so that the reason of the refusal can be read back
    // first.
    ScanResult later = check("SSH", ProbeStatus::Available, kStart + 60);
    ASSERT_TRUE(db->saveScanResult(check("HTTPS", ProbeStatus::Available, kStart + 60)));
    const std::vector<ScanResult> latest = db->latestResults();
    ASSERT_EQ(latest.size(), 2u);
    // SSH was saved first and is still expected second, so the list is not in the order of saving.
    EXPECT_EQ(latest[1].serviceName, "SSH");
    EXPECT_EQ(latest[1].reason, "the port is closed: Connection refused");
    ASSERT_TRUE(db->saveScanResult(later));
    // The newer answer takes the place of the refusal, and the old reason must not stay with it.
    EXPECT_EQ(db->latestResults()[1].reason, "");
}

}  // namespace

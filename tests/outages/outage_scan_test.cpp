/*
 * Checks with real probes that a TCP service which falls silent becomes one stored outage after
 * three time-outs, and that the first answer ends it. The fixture opens a listening and a closed
 * port in a server namespace, and the scheduler probes both from the client namespace. feedUntil
 * takes results from the scheduler and passes them to the monitor until a condition on the
 * listening service holds. Firewall rules loaded into the server namespace silence that service
 * and let it answer again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "config/app_config.h"
#include "net/loopback_servers.h"
#include "net/network_namespaces.h"
#include "outages/outage_monitor.h"
#include "scheduling/scan_scheduler.h"
#include "scheduling/scan_sink.h"
#include "storage/storage_test_support.h"
#include "storage/target_registry.h"

namespace {

using namespace std::chrono_literals;
using probetest::NamespacePair;
using storagetest::RawDatabase;
using testsupport::waitUntil;

// The test polls takeResults instead of waiting to be told, so these calls have nothing to do.
class QuietSink : public ScanSink {
public:
    void passStarted() override {}
    void resultsReady() override {}
    void passComplete() override {}
};

// Dropping sends nothing back, so the client sees a time-out and not a refusal. The accept policy
// leaves other ports alone, which keeps "stopped" refusing throughout.
std::string dropPort(std::uint16_t port) {
    return "table ip outagetest {\n"
           "  chain input {\n"
           "    type filter hook input priority 0; policy accept;\n"
           "    tcp dport " + std::to_string(port) + " drop\n"
           "  }\n"
           "}\n";
}

// The real scheduler probing peers across a namespace link, its results handed to
// the outage monitor as the window does.
class OutageScanTest : public storagetest::StorageTest {
protected:
    void SetUp() override {
        // A skip leaves before anything is built. GoogleTest still calls TearDown then, which is
        // why that checks for a null scheduler.
        if (const std::optional<std::string> reason = NamespacePair::unavailableReason()) GTEST_SKIP() << *reason;
        StorageTest::SetUp();
        namespaces = std::make_unique<NamespacePair>();
        // A socket belongs to the network namespace it is created in, so both ports have to be
        // opened from inside the server's.
        namespaces->inServer([&] {
            listener = std::make_unique<probetest::TcpListener>(NamespacePair::kServerAddress);
            closed = std::make_unique<probetest::ClosedTcpPort>(NamespacePair::kServerAddress);
        });
        config->load();
        // Three checks leave room to see two time-outs that are not yet an outage.
        config->setConfirmAfter(3);
        Target target = storagetest::target(NamespacePair::kServerAddress,
                                            {storagetest::service("web", Protocol::TCP, listener->port()),
                                             storagetest::service("stopped", Protocol::TCP, closed->port())});
        target.scanPeriod = 1;
        registry.load(db);
        registry.addTarget(target);
        monitor = std::make_unique<OutageMonitor>(*config, db, nullptr);
    }
    void TearDown() override {
        // The scheduler's threads live in the client namespace, so they are stopped and the
        // scheduler destroyed before the namespaces go.
        if (scheduler) scheduler->stop();
        scheduler.reset();
        namespaces.reset();
    }
    void startScanning() {
        ScanScheduler::Seams seams;
        seams.registry = &registry;
        seams.passInterval = 100ms;
        // Its threads start inside the client namespace and stay there.
        namespaces->inClient([&] {
            scheduler = std::make_unique<ScanScheduler>(config, db, &sink, std::move(seams));
            scheduler->start();
        });
    }
    // Feeds what the scheduler handed over to the monitor until `done` holds for a result of "web".
    bool feedUntil(const std::function<bool(const ScanResult&, bool inOutage)>& done, std::chrono::seconds bound) {
        return waitUntil([&] {
            const std::vector<ScanResult> results = scheduler->takeResults();
            const std::vector<bool> verdicts = monitor->processResults(results, registry.targets());
            for (std::size_t i = 0; i < results.size(); ++i) {
                // Checked in each batch, also while "web" is being dropped: a refusal must neither
                // turn into a time-out nor count as an outage.
                if (results[i].serviceName == "stopped") {
                    EXPECT_EQ(results[i].status, ProbeStatus::Refused);
                    EXPECT_FALSE(verdicts[i]);
                }
                // The monitor has already processed the whole batch here. Results after the
                // matching one are not shown to `done`, but they have had their effect on the
                // monitor.
                if (results[i].serviceName == "web" && done(results[i], verdicts[i])) return true;
            }
            return false;
        }, bound);
    }
    std::vector<std::vector<std::string>> outages() {
        // A row whose end is NULL reads as 'open', so rows can be compared as plain text.
        return RawDatabase(path()).rows(
            "SELECT svc_name, started_at, IFNULL(ended_at, 'open'), reason FROM outages ORDER BY id");
    }

    std::unique_ptr<NamespacePair> namespaces;
    std::unique_ptr<probetest::TcpListener> listener;
    std::unique_ptr<probetest::ClosedTcpPort> closed;
    std::shared_ptr<AppConfig> config = std::make_shared<AppConfig>((folder.path() / "skerrywatch.conf").string());
    TargetRegistry registry;
    QuietSink sink;
    std::unique_ptr<OutageMonitor> monitor;
    std::unique_ptr<ScanScheduler> scheduler;
};

TEST_F(OutageScanTest, TimeOutsConfirmedThreeTimesMakeOneOutageThatEndsWithTheFirstAnswer) {
    startScanning();
    // An answer before the rules change proves that the link and the listener work, so the later
    // time-outs come from the drop rule.
    ASSERT_TRUE(feedUntil([](const ScanResult& r, bool) { return r.status == ProbeStatus::Available; }, 30s));

    namespaces->loadServerRules(dropPort(listener->port()));
    int timeouts = 0;
    std::int64_t firstTimeout = 0;
    ASSERT_TRUE(feedUntil([&](const ScanResult& r, bool inOutage) {
        if (r.status != ProbeStatus::Timeout) return false;
        // The outage should start at the first time-out, although only the third confirms it.
        if (++timeouts == 1) firstTimeout = r.scannedAt;
        EXPECT_EQ(inOutage, timeouts >= 3) << timeouts;
        // The table is read after the monitor has handled the result: no row for the first and
        // second time-out, one from the third on. The fourth shows that a lasting outage adds no
        // second row.
        EXPECT_EQ(outages().size(), timeouts >= 3 ? 1u : 0u) << timeouts;
        return timeouts == 4;
    }, 90s));

    // Flushing removes the whole table, so connections to the port are answered again.
    namespaces->loadServerRules("flush ruleset\n");
    std::int64_t answeredAt = 0;
    ASSERT_TRUE(feedUntil([&](const ScanResult& r, bool) {
        // Overwritten by each result up to the first Available one, as time-outs of probes already
        // under way may still come in before it.
        answeredAt = r.scannedAt;
        return r.status == ProbeStatus::Available;
    }, 60s));
    const std::vector<std::vector<std::string>> expected = {
        {"web", std::to_string(firstTimeout), std::to_string(answeredAt),
         "the connection was not answered within 5000 ms"}};
    EXPECT_EQ(outages(), expected);
    EXPECT_TRUE(logs().contains(std::string("recovered: ") + NamespacePair::kServerAddress + " / web after "));
}

}  // namespace

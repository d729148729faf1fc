/*
 * Checks how targets, the service catalogue and scan results are stored in the SQLite file. Cases
 * write through db and read back through it, or through a RawDatabase on the same path when they
 * need rows, triggers or locks that the normal calls would not produce, or a view of what is
 * really committed. Two themes run through them: a write that fails at any step leaves the old
 * data and no open transaction, and a damaged row costs only itself or its target while the rest
 * loads. Expected log lines are part of the contract.
 */
#include <stdexcept>

#include "storage_test_support.h"

namespace {

using namespace storagetest;

using TargetsTest = StorageTest;

TEST_F(TargetsTest, SaveAndLoadKeepEveryStoredField) {
    // The quotes and the SQL in this hostname come back intact only if the text is kept apart from
    // the statement that stores it.
    Target full = target("o'brien\"; DROP TABLE targets; --",
                         {service("Web", Protocol::HTTPS, 8443, 204), service("Ping", Protocol::ICMP, 0)});
    full.ipAddress = "192.0.2.7";
    full.description = "naïve café";
    full.group = "Lab";
    full.enabled = false;
    full.scanPeriod = 45;
    full.alarmModeOverride = 2;
    full.httpProbeOverrides["Web"] = 301;
    full.addressFamily = AddressFamily::Ipv6Only;
    full.services[0].isDefault = true;
    ASSERT_TRUE(db->saveTarget(full));

    const auto loaded = db->loadTargets();
    ASSERT_EQ(loaded.size(), 1u);
    const Target& t = loaded[0];
    EXPECT_EQ(t.hostname, full.hostname);
    EXPECT_EQ(t.ipAddress, "192.0.2.7");
    EXPECT_EQ(t.description, "naïve café");
    EXPECT_EQ(t.group, "Lab");
    EXPECT_FALSE(t.enabled);
    EXPECT_EQ(t.scanPeriod, 45);
    EXPECT_EQ(t.alarmModeOverride, 2);
    EXPECT_EQ(t.httpProbeOverrides, full.httpProbeOverrides);
    EXPECT_EQ(t.addressFamily, AddressFamily::Ipv6Only);
    ASSERT_EQ(t.services.size(), 2u);
    EXPECT_EQ(t.services[0].name, "Web");
    EXPECT_EQ(t.services[0].protocol, Protocol::HTTPS);
    EXPECT_EQ(t.services[0].port, 8443);
    EXPECT_EQ(t.services[0].httpExpectedStatus, 204);
    EXPECT_FALSE(t.services[0].isDefault) << "isDefault of a target's copy is not stored";
    // Services keep the order in which they were saved; sorted by name, Ping would come first.
    EXPECT_EQ(t.services[1].name, "Ping");
}

TEST_F(TargetsTest, LoadOrdersByGroupThenHostnameWithUngroupedFirst) {
    // Saved out of order, so the expected sequence cannot come from insertion order. Five saves
    // leave four targets.
    const struct {
        const char* hostname;
        const char* group;
    } rows[] = {{"b", "Zeta"}, {"c", ""}, {"a", "Alpha"}, {"B", "Alpha"}, {"a", ""}};
    for (const auto& row : rows) {
        Target t = target(row.hostname);
        t.group = row.group;
        ASSERT_TRUE(db->saveTarget(t));
    }
    std::vector<std::string> order;
    for (const Target& t : db->loadTargets()) order.push_back(t.group + "/" + t.hostname);
    // The second "a" replaced the first: the hostname is the key.
    EXPECT_EQ(order, (std::vector<std::string>{"/a", "/c", "Alpha/B", "Zeta/b"}));
}

TEST_F(TargetsTest, LoadSkipsRepeatedEndpointsAndGivesIcmpNoPort) {
    ASSERT_TRUE(db->saveTarget(target("host")));
    RawDatabase raw(path());
    // Four rows shrink to two. Again repeats TCP 22 of First. Ping loses its port 7 and becomes
    // ICMP with port 0, which makes Ping two a repeat of it, so the port has to be cleared before
    // endpoints are compared.
    raw.exec(
        "INSERT INTO target_services (hostname, svc_name, protocol, port) VALUES "
        "('host', 'First', 'TCP', 22), ('host', 'Ping', 'ICMP', 7), ('host', 'Again', 'TCP', 22), "
        "('host', 'Ping two', 'ICMP', 0);");
    const auto loaded = db->loadTargets();
    ASSERT_EQ(loaded[0].services.size(), 2u);
    EXPECT_EQ(loaded[0].services[0].name, "First");
    EXPECT_EQ(loaded[0].services[1].name, "Ping");
    EXPECT_EQ(loaded[0].services[1].port, 0);
}

TEST_F(TargetsTest, DamagedServiceRowIsSkippedWithOneWarningAndTheRestLoads) {
    ASSERT_TRUE(db->saveTarget(target("host", {service("Web", Protocol::TCP, 80)})));
    ASSERT_TRUE(db->saveTarget(target("other", {service("Ssh", Protocol::TCP, 22)})));
    ASSERT_TRUE(db->insertService(service("Mail", Protocol::TCP, 25)));
    RawDatabase raw(path());
    // Protocol names are matched with their case, so lower-case icmp is as unknown as SCTP in the
    // next row.
    raw.exec("INSERT INTO target_services (hostname, svc_name, protocol, port) VALUES ('host', 'x', 'icmp', 0);");
    raw.exec("INSERT INTO services (svc_name, protocol, port) VALUES ('y', 'SCTP', 9);");
    // Drops what the setup logged, because the warnings are compared as a complete list below.
    // Their order follows the calls: targets first, then the catalogue.
    logs().clear();

    const auto targets = db->loadTargets();
    ASSERT_EQ(targets.size(), 2u);
    ASSERT_EQ(targets[0].services.size(), 1u);
    EXPECT_EQ(targets[0].services[0].name, "Web");
    EXPECT_EQ(targets[1].services.size(), 1u);
    const auto catalogue = db->loadCatalogue();
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(catalogue[0].name, "Mail");
    EXPECT_EQ(logs().messages(LogLevel::Warn),
              (std::vector<std::string>{"Skipped the damaged service 'x' of target 'host': unknown protocol 'icmp'",
                                        "Skipped the damaged service 'y' of the catalogue: unknown protocol 'SCTP'"}));
    EXPECT_TRUE(logs().lines(LogLevel::Error).empty());
}

TEST_F(TargetsTest, SavingWithoutServicesDeletesTheStoredOnes) {
    ASSERT_TRUE(db->saveTarget(target("host", {service("Web", Protocol::TCP, 80)})));
    // An empty service list means that the target has none, not that the stored ones should stay.
    ASSERT_TRUE(db->saveTarget(target("host")));
    RawDatabase raw(path());
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM targets;"), 1);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM target_services;"), 0);
}

TEST_F(TargetsTest, FailedSaveLeavesTheStoredTargetAsItWas) {
    Target before = target("host", {service("Web", Protocol::TCP, 80)});
    before.description = "before";
    ASSERT_TRUE(db->saveTarget(before));
    RawDatabase raw(path());
    // The trigger lets Ssh in and refuses bad, so the save breaks off with part of its work done.
    // Only a rollback of the whole save brings back both the old description and the Web row.
    raw.exec("CREATE TRIGGER refuse_bad BEFORE INSERT ON target_services WHEN NEW.svc_name = 'bad' "
             "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");

    Target after = target("host", {service("Ssh", Protocol::TCP, 22), service("bad", Protocol::TCP, 23)});
    after.description = "after";
    EXPECT_FALSE(db->saveTarget(after));
    EXPECT_TRUE(logs().contains("[ERROR] Save target services insert failed: refused by test"));

    const auto loaded = db->loadTargets();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].description, "before");
    ASSERT_EQ(loaded[0].services.size(), 1u);
    EXPECT_EQ(loaded[0].services[0].name, "Web");
}

TEST_F(TargetsTest, SaveWhoseCommitFailsIsAFailureAndLeavesNoTransactionOpen) {
    Target before = target("host", {service("Web", Protocol::TCP, 80)});
    before.description = "before";
    ASSERT_TRUE(db->saveTarget(before));
    // A deferred foreign key is checked only when the outermost savepoint commits.
    RawDatabase raw(path());
    // The trigger adds a child row whose parent 42 does not exist. The check is deferred, so each
    // insert of the save succeeds and the commit is the first step to fail.
    raw.exec("CREATE TABLE parent_row (id INTEGER PRIMARY KEY);"
             "CREATE TABLE deferred_child (parent INTEGER REFERENCES parent_row(id) DEFERRABLE INITIALLY DEFERRED);"
             "CREATE TRIGGER refuse_at_commit AFTER INSERT ON target_services WHEN NEW.svc_name = 'late' "
             "BEGIN INSERT INTO deferred_child VALUES (42); END;");

    Target after = target("host", {service("late", Protocol::TCP, 22)});
    after.description = "after";
    // SQLite keeps the transaction open when a commit fails on a deferred key, so the failure path
    // has to roll back explicitly. Without that, the later saveScanResult would sit inside the old
    // transaction and raw, a separate connection, would count 0 rows.
    EXPECT_FALSE(db->saveTarget(after));
    EXPECT_TRUE(logs().contains("[ERROR] Save target commit failed: FOREIGN KEY constraint failed"));
    EXPECT_FALSE(db->replaceTarget("host", target("moved", {service("late", Protocol::TCP, 22)})));
    EXPECT_TRUE(logs().contains("[ERROR] Replace target commit failed: FOREIGN KEY constraint failed"));

    const auto loaded = db->loadTargets();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].hostname, "host");
    EXPECT_EQ(loaded[0].description, "before");
    ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 5, 1000)));
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM scan_results;"), 1) << "later writes are committed, not held open";
}

TEST_F(TargetsTest, RemovingATargetKeepsItsHistoryForALaterTargetOfTheSameName) {
    ASSERT_TRUE(db->saveTarget(target("host", {service("Web", Protocol::TCP, 80)})));
    ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 5, 1000)));
    ASSERT_TRUE(db->removeTarget("host"));
    RawDatabase raw(path());
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM target_services;"), 0) << "services go with their target";
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM scan_results;"), 1);
    // The new target has no services, yet the one result kept from before is Available, so the
    // uptime is 1 of 1, or 100.
    ASSERT_TRUE(db->saveTarget(target("host")));
    EXPECT_DOUBLE_EQ(db->hostUptime("host", 0), 100.0);
}

TEST_F(TargetsTest, ReplaceMovesATargetToItsNewHostnameOnlyWhenTheSaveSucceeds) {
    ASSERT_TRUE(db->saveTarget(target("old", {service("Web", Protocol::TCP, 80)})));
    // The hostname is the key, so a plain save under the new name would leave the old target
    // beside it.
    ASSERT_TRUE(db->replaceTarget("old", target("new", {service("Web", Protocol::TCP, 80)})));
    auto loaded = db->loadTargets();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].hostname, "new");
    EXPECT_EQ(loaded[0].services.size(), 1u);

    RawDatabase raw(path());
    raw.exec("CREATE TRIGGER refuse_bad BEFORE INSERT ON target_services WHEN NEW.svc_name = 'bad' "
             "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    // The refusal hits while the new target is being saved. Removing the old one must belong to
    // the same transaction, or neither hostname would be left.
    EXPECT_FALSE(db->replaceTarget("new", target("newer", {service("bad", Protocol::TCP, 1)})));
    loaded = db->loadTargets();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].hostname, "new") << "a failed replace must not lose the target";
    EXPECT_EQ(loaded[0].services.size(), 1u);
}

TEST_F(TargetsTest, CatalogueInsertKeepsTheFirstEntryOfAnEndpoint) {
    EXPECT_TRUE(db->insertService(service("Web", Protocol::TCP, 80)));
    EXPECT_TRUE(db->insertService(service("Other name", Protocol::TCP, 80))) << "an ignored row still succeeds";
    const auto catalogue = db->loadCatalogue();
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(catalogue[0].name, "Web");
    // Removal goes by protocol and port, as insertion does; the name given here differs from the
    // stored one and is ignored.
    EXPECT_TRUE(db->removeService(service("any name", Protocol::TCP, 80)));
    EXPECT_TRUE(db->loadCatalogue().empty());
}

TEST_F(TargetsTest, ClearingEmptiesTheCatalogueAndTheTargets) {
    ASSERT_TRUE(db->seedDefaultServices());
    ASSERT_TRUE(db->seedDemoTargets());
    EXPECT_TRUE(db->clearCatalogue());
    EXPECT_TRUE(db->clearTargets());
    RawDatabase raw(path());
    // Counts cannot be negative, so a sum of 0 proves that all three tables are empty, including
    // the services that belonged to the targets.
    EXPECT_EQ(raw.number("SELECT (SELECT COUNT(*) FROM services) + (SELECT COUNT(*) FROM targets) + "
                         "(SELECT COUNT(*) FROM target_services);"),
              0);
}

// One host with results under two services of the catalogue.
class ServiceUpdateTest : public StorageTest {
protected:
    // Gives host two Web results and other one Site result. Web therefore has two rows in
    // scan_results but one each in latest_scan_results and scan_daily, since both results fall on
    // one day. The counts in the cases below rest on this.
    void SetUp() override {
        StorageTest::SetUp();
        ASSERT_TRUE(db->insertService(service("Web", Protocol::TCP, 80)));
        ASSERT_TRUE(db->insertService(service("Site", Protocol::TCP, 8080)));
        ASSERT_TRUE(db->saveTarget(target("host", {service("Web", Protocol::TCP, 80)})));
        ASSERT_TRUE(db->saveTarget(target("other", {service("Site", Protocol::TCP, 8080)})));
        ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 5, 1000)));
        ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Timeout, -1, 2000)));
        ASSERT_TRUE(db->saveScanResult(result("other", "Site", ProbeStatus::Available, 9, 1000, Protocol::TCP, 8080)));
        logs().clear();
    }
    // Both arguments are pasted into the SQL as they are, so pass fixed names without a single
    // quote. Each call opens its own connection and so sees committed rows only.
    long long count(const std::string& table, const std::string& name) {
        RawDatabase raw(path());
        return raw.number("SELECT COUNT(*) FROM " + table + " WHERE svc_name = '" + name + "';");
    }
};

TEST_F(ServiceUpdateTest, RenameRewritesEveryTableInOneStep) {
    // The first argument is the old name; the second holds the new name and status for the same
    // endpoint, TCP 80.
    ASSERT_TRUE(db->updateService("Web", service("Homepage", Protocol::TCP, 80, 301)));
    EXPECT_TRUE(logs().contains("[INFO] Service 'Web' renamed to 'Homepage'"));
    for (const char* table : {"services", "target_services", "latest_scan_results"}) {
        EXPECT_EQ(count(table, "Web"), 0) << table;
        EXPECT_EQ(count(table, "Homepage"), 1) << table;
    }
    EXPECT_EQ(count("scan_results", "Homepage"), 2);
    EXPECT_EQ(count("scan_daily", "Homepage"), 1);
    EXPECT_EQ(count("scan_results", "Site"), 1) << "other services are untouched";
    RawDatabase raw(path());
    EXPECT_EQ(raw.number("SELECT http_expected_status FROM target_services WHERE hostname = 'host';"), 301);
    EXPECT_EQ(db->serviceStats("host", "Homepage", 0).total, 2);
}

TEST_F(ServiceUpdateTest, StatusChangeAloneLeavesTheHistoryAlone) {
    // With the name unchanged only the expected status is new. It must reach the catalogue and the
    // target's own copy, while the results stay under Web.
    ASSERT_TRUE(db->updateService("Web", service("Web", Protocol::TCP, 80, 404)));
    EXPECT_TRUE(logs().contains("[INFO] Service 'Web' updated"));
    RawDatabase raw(path());
    EXPECT_EQ(raw.number("SELECT http_expected_status FROM services WHERE port = 80;"), 404);
    EXPECT_EQ(raw.number("SELECT http_expected_status FROM target_services WHERE hostname = 'host';"), 404);
    EXPECT_EQ(count("scan_results", "Web"), 2);
}

TEST_F(ServiceUpdateTest, RenameOntoAnotherServicesResultsRollsEverythingBack) {
    // This gives host a latest result under Site next to the one under Web. Renaming Web to Site
    // would make two rows for the same host and service, which the unique key of
    // latest_scan_results forbids. Whatever the update changed before that step has to be undone,
    // as the counts check.
    ASSERT_TRUE(db->saveScanResult(result("host", "Site", ProbeStatus::Available, 7, 1500, Protocol::TCP, 8080)));
    logs().clear();
    EXPECT_FALSE(db->updateService("Web", service("Site", Protocol::TCP, 80)));
    EXPECT_TRUE(logs().contains("[ERROR] Update service (latest results) failed: UNIQUE constraint failed"));
    EXPECT_EQ(count("services", "Web"), 1);
    EXPECT_EQ(count("target_services", "Web"), 1);
    EXPECT_EQ(count("scan_results", "Web"), 2);
    EXPECT_EQ(count("latest_scan_results", "Web"), 1);
    EXPECT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 5, 3000)))
        << "no transaction is left open";
}

TEST_F(ServiceUpdateTest, BusyFileIsReportedAsACouldNotBegin) {
    RawDatabase other(path());
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything. While it is held, db
    // cannot start a write, so both calls below must fail at their begin and not halfway through.
    other.exec("BEGIN IMMEDIATE;");
    EXPECT_FALSE(db->updateService("Web", service("Homepage", Protocol::TCP, 80)));
    EXPECT_TRUE(logs().contains("[ERROR] Update service could not begin transaction: database is locked"));
    EXPECT_FALSE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 5, 3000)));
    EXPECT_TRUE(logs().contains("[ERROR] Save scan result could not begin transaction: database is locked"));
    other.exec("ROLLBACK;");
    EXPECT_EQ(count("services", "Web"), 1);
}

// Rows that no editor or import lets in: a NUL or a line feed in a name, a 16 KB hostname.
TEST_F(TargetsTest, ATargetWithDamagedTextIsSkippedWithOneWarningAndTheRestLoads) {
    ASSERT_TRUE(db->saveTarget(target("127.0.0.1", {service("Web", Protocol::TCP, 80)})));
    // The length is needed: 9 characters, the NUL and 6 more make 16. Without it the string would
    // end at the NUL and equal the hostname of the good target, replacing that target instead of
    // adding a damaged one.
    Target nul = target(std::string("127.0.0.1\0second", 16), {service("Web", Protocol::TCP, 80)});
    Target feed = target("feed");
    feed.description = "forged\n[ERROR] line";
    Target grouped = target("grouped");
    grouped.group = "tab\tgroup";
    // Saving accepts all of these rows; it is loading that screens the text.
    ASSERT_TRUE(db->saveTarget(nul));
    ASSERT_TRUE(db->saveTarget(feed));
    ASSERT_TRUE(db->saveTarget(grouped));
    ASSERT_TRUE(db->saveTarget(target(std::string(16384, 'h'))));
    // Here the damage is in a service name, and the whole target is dropped. An unknown protocol,
    // by contrast, costs only the service row.
    ASSERT_TRUE(db->saveTarget(target("badservice", {service("line\nfeed", Protocol::TCP, 81)})));
    logs().clear();

    const auto targets = db->loadTargets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].hostname, "127.0.0.1");
    // The five are the NUL hostname, the line feed in a description, the tab in a group, the
    // overlong hostname and the line feed in a service name.
    EXPECT_EQ(logs().count("Skipped a damaged target"), 5u);
    // Logged as it is, the text after the line feed would look like an error line of its own.
    EXPECT_EQ(logs().count("forged"), 0u) << "the damaged text is not logged";
}

}  // namespace

/*
 * Checks what opening, migrating and seeding do to a database file: a fresh one, one used before,
 * one of an older layout and files that are no database. The order is open, then migrate, then the
 * seeding calls; migrate can be repeated without changing what is there. The tests look at the
 * outcome through a RawDatabase and at the log for what was done or skipped. For the older layout,
 * a second file recorded result by result gives the contents that the filled tables must match.
 */
#include <sys/stat.h>

#include <fstream>

#include "storage_test_support.h"

namespace {

using namespace storagetest;

std::vector<std::string> columnsOf(RawDatabase& raw, const std::string& table) {
    std::vector<std::string> names;
    // Each row of table_info describes one column, with its name in second place. The table name
    // goes into the statement as it is, so only plain names fit here.
    for (const auto& row : raw.rows("PRAGMA table_info(" + table + ");")) names.push_back(row[1]);
    return names;
}

unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    // A file that cannot be examined gives 0, which differs from the 0600 the tests expect, so a
    // missing file fails the check.
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

std::vector<std::string> names(const std::vector<Service>& services) {
    std::vector<std::string> result;
    for (const Service& s : services) result.push_back(s.name);
    return result;
}

using SchemaTest = StorageTest;

TEST_F(SchemaTest, FreshFileGetsTheSchemaTheCatalogueAndTheDemoTargetsInOrder) {
    ASSERT_TRUE(db->seedDefaultServices());
    ASSERT_TRUE(db->seedDemoTargets());

    RawDatabase raw(path());
    EXPECT_EQ(columnsOf(raw, "targets"), (std::vector<std::string>{"hostname", "ip_address", "description", "enabled",
                                                                    "scan_period", "alarm_mode", "group_name",
                                                                    "address_family"}));
    EXPECT_EQ(columnsOf(raw, "scan_results").back(), "details");
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                         "('idx_scan_results_lookup', 'idx_scan_results_host_time_status', 'idx_target_services_hostname');"),
              3);
    EXPECT_EQ(raw.scalar("PRAGMA journal_mode;"), "wal");

    EXPECT_EQ(names(db->loadCatalogue()),
              (std::vector<std::string>{"ICMP Ping", "FTP", "SSH", "SMTP", "HTTP", "POP3", "HTTPS", "DNS", "NTP",
                                        "SNMP", "SNMP Trap", "IKEv2/IPSec", "OpenVPN", "IKEv2 NAT-T", "HTTP Probe",
                                        "HTTPS Probe"}));
    // All 16 services have the expected status 200, also those that are not HTTP.
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM services WHERE http_expected_status = 200;"), 16);

    const auto stored = raw.rows("SELECT hostname, description FROM targets ORDER BY rowid;");
    // The sizes have to agree before the loop uses one index for both lists.
    ASSERT_EQ(stored.size(), kDemoHostnames.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i][0], kDemoHostnames[i]);
        EXPECT_EQ(stored[i][1], kDemoTargetDescription);
    }
    for (const Target& demo : db->loadTargets()) {
        ASSERT_EQ(demo.services.size(), 2u);
        EXPECT_EQ(demo.services[0].name, "ICMP Ping");
        EXPECT_EQ(demo.services[1].name, "HTTPS");
        EXPECT_EQ(demo.services[1].port, 443);
        EXPECT_TRUE(demo.enabled);
        EXPECT_EQ(demo.alarmModeOverride, -1);
    }

    // A new file has no history, so there is nothing to fill the derived tables from.
    EXPECT_FALSE(logs().contains("Backfilling"));
    EXPECT_FALSE(logs().contains("[ERROR]"));
    const auto lines = logs().lines();
    // Gives the position of the first log line that holds the text, so that two positions tell
    // which message came first.
    const auto at = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
               lines.begin();
    };
    EXPECT_LT(at("Database schema initialized"), at("Default services seeded"));
    EXPECT_LT(at("Default services seeded"), at("Demo targets seeded"));
}

TEST_F(SchemaTest, FileIsPrivateToItsOwner) {
    EXPECT_EQ(modeOf(path()), 0600u);
    // The log holds the same data as the database until it is copied back, so it needs the same
    // protection. It exists here because the fixture's connection is still open.
    EXPECT_EQ(modeOf(path().string() + "-wal"), 0600u);
}

TEST_F(SchemaTest, SeedingThatFailsPartWayLeavesNoDemoHostSoTheNextStartSeedsAllThree) {
    RawDatabase raw(path());
    // The trigger refuses only the last demo host, so the hosts before it have already been
    // inserted when the seeding fails.
    raw.exec(std::string("CREATE TRIGGER fail_last BEFORE INSERT ON targets WHEN NEW.hostname = '") +
             kDemoHostnames.back() + "' BEGIN SELECT RAISE(ABORT, 'the program was killed'); END;");
    EXPECT_FALSE(db->seedDemoTargets());
    // Demo targets are seeded only while there are no targets at all. A single host left over from
    // the failed attempt would keep the others out for good.
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM targets;"), 0);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM target_services;"), 0);

    raw.exec("DROP TRIGGER fail_last;");
    EXPECT_TRUE(db->seedDemoTargets());
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM targets;"), 3);
    // Three demo hosts with two services each.
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM target_services;"), 6);
}

TEST_F(SchemaTest, SecondStartAddsNothingAndKeepsTheUsersChanges) {
    ASSERT_TRUE(db->seedDefaultServices());
    ASSERT_TRUE(db->seedDemoTargets());
    // The rename keeps protocol and port. On the next start TCP port 22 is therefore already
    // taken, and SSH is not added a second time under its old name.
    ASSERT_TRUE(db->updateService("SSH", Service("Secure shell", Protocol::TCP, 22, true)));
    ASSERT_TRUE(db->removeService(Service("FTP", Protocol::TCP, 21)));
    ASSERT_TRUE(db->removeTarget(kDemoHostnames[0]));
    ASSERT_TRUE(db->saveScanResult(result(kDemoHostnames[1], "HTTPS", ProbeStatus::Available, 20, 1000)));
    db->close();

    logs().clear();
    DatabaseManager again;
    ASSERT_TRUE(again.open(path().string()));
    ASSERT_TRUE(again.migrate());
    ASSERT_TRUE(again.seedDefaultServices());
    EXPECT_FALSE(again.seedDemoTargets()) << "targets exist, so nothing is seeded";

    EXPECT_FALSE(logs().contains("[ERROR]")) << "the ALTERs fail silently on an up-to-date file";
    EXPECT_FALSE(logs().contains("Backfilling"));
    EXPECT_FALSE(logs().contains("Demo targets seeded"));
    const auto catalogue = again.loadCatalogue();
    // The catalogue had 16 entries, lost FTP and gets it back, so it ends at 16 again.
    EXPECT_EQ(catalogue.size(), 16u) << "the removed FTP row is back, nothing doubled";
    // Index 2 is where SSH stands in a fresh catalogue, so the restored FTP is listed ahead of it
    // again.
    EXPECT_EQ(names(catalogue)[2], "Secure shell");
    EXPECT_EQ(again.loadTargets().size(), 2u);

    RawDatabase raw(path());
    // The one saved result already has its daily and latest rows, and the second migrate must
    // neither add to them nor fill them again.
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM scan_daily;"), 1);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM latest_scan_results;"), 1);
}

TEST_F(SchemaTest, DemoTargetsReturnOnceEveryTargetIsGone) {
    ASSERT_TRUE(db->seedDemoTargets());
    // Seeding looks at whether targets exist now and not at whether it ever ran, so an emptied
    // list gets the demo hosts again.
    ASSERT_TRUE(db->clearTargets());
    EXPECT_TRUE(db->seedDemoTargets());
    EXPECT_EQ(db->loadTargets().size(), 3u);
}

TEST_F(SchemaTest, TableIsEmptyAnswersTrueOnlyForAnExistingEmptyTable) {
    ASSERT_TRUE(db->insertService(service("Web", Protocol::TCP, 80)));
    EXPECT_TRUE(db->tableIsEmpty("targets"));
    // A table that cannot be read answers false, so that a caller does not take it for an empty
    // one that is waiting to be filled.
    EXPECT_FALSE(db->tableIsEmpty("no_such_table"));
    EXPECT_FALSE(db->tableIsEmpty("targets; DROP TABLE services"));
    ASSERT_TRUE(db->saveTarget(target("a")));
    EXPECT_FALSE(db->tableIsEmpty("targets"));
    EXPECT_FALSE(db->tableIsEmpty("services")) << "not emptied by the refused name";
}

TEST(SchemaOpen, FailsInAMissingFolderAndStaysClosed) {
    LogCapture::process().clear();
    testsupport::TempDir folder;
    // SQLite creates a missing file but not a missing folder, so this open must fail.
    const std::string path = (folder.path() / "missing" / "skerrywatch.db").string();
    DatabaseManager db;
    EXPECT_FALSE(db.open(path));
    EXPECT_TRUE(LogCapture::process().contains("[ERROR] Failed to open database '" + path + "': "));
    EXPECT_FALSE(db.isOpen());
    // After the failed open there is no connection to ask. The calls from here on have to answer
    // with an empty or false value instead of using one.
    EXPECT_EQ(db.lastError(), "");
    EXPECT_FALSE(db.migrate());
    EXPECT_TRUE(db.loadTargets().empty());
}

// A file that is not a database: a text, a database cut short in its header, random
// bytes. The open fails like a missing folder and leaves the file as it was.
TEST(SchemaOpen, AFileThatIsNotADatabaseFailsAndIsLeftUntouched) {
    testsupport::TempDir folder;
    std::string header = "SQLite format 3";
    // The string literal's closing zero is not copied into a std::string, yet it is the last of
    // the 16 bytes that mark an SQLite file. With the 84 bytes added below, the file is exactly as
    // long as the 100-byte header and has no page content after it.
    header.push_back('\0');
    std::string noise(4096, '\0');
    // The bytes come from a formula and start with 13 and 151, so they are the same in every run
    // and a failure can be repeated.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text", "these are my notes, not a database\n"},
        {"header only", header + std::string(84, '\xff')},
        {"noise", noise},
    };
    for (const auto& c : cases) {
        const auto path = folder.path() / (std::string(c.name) + ".db");
        // The stream is a temporary and closes at the end of this statement, so the bytes are
        // written before the time of the last change is read.
        std::ofstream(path, std::ios::binary) << c.bytes;
        const auto written = std::filesystem::last_write_time(path);
        LogCapture::process().clear();
        DatabaseManager db;
        EXPECT_FALSE(db.open(path.string())) << c.name;
        EXPECT_TRUE(LogCapture::process().contains("[ERROR] Failed to open database '" + path.string() + "': "))
            << c.name;
        EXPECT_FALSE(db.isOpen()) << c.name;
        EXPECT_TRUE(db.loadTargets().empty()) << c.name;
        EXPECT_EQ(testsupport::readFile(path), c.bytes) << c.name;
        // Equal bytes alone would not show that the file had been rewritten with the same content;
        // the time does.
        EXPECT_EQ(std::filesystem::last_write_time(path), written) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal")) << c.name;
        // Opening in write-ahead mode can create these two files, and a refused file must not gain
        // them.
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-shm")) << c.name;
    }
}

TEST(SchemaOpen, OpeningAgainClosesTheFirstConnection) {
    testsupport::TempDir folder;
    DatabaseManager db;
    ASSERT_TRUE(db.open((folder.path() / "one.db").string()));
    ASSERT_TRUE(db.migrate());
    ASSERT_TRUE(db.saveTarget(target("only-in-one")));
    LogCapture::process().clear();
    // The same object opens a second file without a call to close, so open has to end the first
    // connection itself. The save above has already used statements that belong to that
    // connection.
    ASSERT_TRUE(db.open((folder.path() / "two.db").string()));
    EXPECT_TRUE(LogCapture::process().contains("Database closed"));
    ASSERT_TRUE(db.migrate());
    EXPECT_TRUE(db.loadTargets().empty()) << "cached statements must not outlive their connection";
}

// A file of an older layout: targets without the later columns, history but none
// of the derived tables.
class OlderLayoutTest : public ::testing::Test {
protected:
    // The tables are written with plain SQL and not through DatabaseManager, which would create
    // today's layout. The connection ends with this function, so each test finds a closed file.
    void SetUp() override {
        RawDatabase raw(oldFile());
        raw.exec(
            "CREATE TABLE targets (hostname TEXT PRIMARY KEY, ip_address TEXT NOT NULL DEFAULT '', "
            "  description TEXT NOT NULL DEFAULT '');"
            "CREATE TABLE target_services (id INTEGER PRIMARY KEY AUTOINCREMENT, hostname TEXT NOT NULL, "
            "  svc_name TEXT NOT NULL DEFAULT '', protocol TEXT NOT NULL DEFAULT 'ICMP', port INTEGER NOT NULL "
            "  DEFAULT 0, FOREIGN KEY (hostname) REFERENCES targets(hostname) ON DELETE CASCADE);"
            "CREATE TABLE services (id INTEGER PRIMARY KEY AUTOINCREMENT, svc_name TEXT NOT NULL DEFAULT '', "
            "  protocol TEXT NOT NULL DEFAULT 'ICMP', port INTEGER NOT NULL DEFAULT 0, is_default INTEGER NOT NULL "
            "  DEFAULT 0, UNIQUE(protocol, port));"
            "CREATE TABLE scan_results (id INTEGER PRIMARY KEY AUTOINCREMENT, hostname TEXT NOT NULL, "
            "  svc_name TEXT NOT NULL, protocol TEXT NOT NULL DEFAULT 'ICMP', port INTEGER NOT NULL DEFAULT 0, "
            "  status INTEGER NOT NULL DEFAULT 0, latency_ms INTEGER NOT NULL DEFAULT -1, "
            "  scanned_at INTEGER NOT NULL);"
            "CREATE INDEX idx_scan_results_host_time ON scan_results (hostname, scanned_at);"
            "INSERT INTO targets VALUES ('old.example', '10.0.0.1', 'kept');"
            "INSERT INTO target_services (hostname, svc_name, protocol, port) VALUES ('old.example', 'Web', 'TCP', 80);");
        // One transaction around the 400 inserts saves a commit for each row.
        raw.exec("BEGIN;");
        for (const ScanResult& r : history()) raw.insertHistory(r);
        raw.exec("COMMIT;");
    }

    // Several hosts, services and days, every status, latencies missing on some
    // available rows, and a result that arrives late.
    static std::vector<ScanResult> history() {
        std::vector<ScanResult> rows;
        const char* hosts[] = {"old.example", "other.example"};
        const char* services[] = {"Web", "Ping"};
        // Host and service repeat every 4 rows and give 4 pairs. At 3000 seconds a row, the 400
        // rows reach over 14 days. Nothing here is random, so each call returns the same history,
        // and the file made by SetUp can be compared with one recorded later.
        for (int i = 0; i < 400; ++i) {
            // Row 0 gives 0 and is available. Row 1 gives 7, which is not below 6, so its status
            // is 1 % 3 + 1 = 2, refused.
            const auto status = static_cast<ProbeStatus>((i * 7) % 11 < 6 ? 0 : (i % 3) + 1);
            // Rows that are not available get latencies too, such as 37 for row 1, and filling the
            // daily table must leave those out as recording does.
            const std::int64_t latency = (i % 13 == 0) ? -1 : (i * 37) % 250;
            // Every fifth row is set back by 9000 seconds: row 4 lands at 12000 - 9000 = 3000,
            // before row 3 at 9000.
            const std::int64_t time = 86400 * 19000 + i * 3000 + (i % 5 == 4 ? -9000 : 0);
            rows.push_back(result(hosts[i % 2], services[(i / 2) % 2], status, latency, time,
                                  (i / 2) % 2 ? Protocol::ICMP : Protocol::TCP, (i / 2) % 2 ? 0 : 80));
        }
        return rows;
    }

    std::filesystem::path oldFile() const { return folder.path() / "old.db"; }

    testsupport::TempDir folder;
};

TEST_F(OlderLayoutTest, IsMigratedAndItsDerivedTablesFilledOnceAsRecordingWouldHave) {
    LogCapture::process().clear();
    {
        // The inner block ends this connection before the file is read again further down.
        DatabaseManager old;
        ASSERT_TRUE(old.open(oldFile().string()));
        ASSERT_TRUE(old.migrate());
        EXPECT_TRUE(LogCapture::process().contains("[INFO] Backfilling latest_scan_results from scan history..."));
        EXPECT_TRUE(LogCapture::process().contains("[INFO] Backfilling scan_daily from scan history..."));
        EXPECT_FALSE(LogCapture::process().contains("[ERROR]"));

        const auto targets = old.loadTargets();
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(targets[0].description, "kept");
        EXPECT_TRUE(targets[0].enabled);
        // The old file had no columns for these fields, so the values are the defaults that the
        // migration gives to rows already there.
        EXPECT_EQ(targets[0].scanPeriod, 0);
        EXPECT_EQ(targets[0].alarmModeOverride, -1);
        EXPECT_EQ(targets[0].group, "");
        EXPECT_EQ(targets[0].addressFamily, AddressFamily::Automatic);
        ASSERT_EQ(targets[0].services.size(), 1u);
        EXPECT_EQ(targets[0].services[0].httpExpectedStatus, 200);

        LogCapture::process().clear();
        // The derived tables now have rows, which keeps a second migrate from filling them again
        // and counting the history twice.
        ASSERT_TRUE(old.migrate());
        EXPECT_FALSE(LogCapture::process().contains("Backfilling")) << "filled once only";
    }

    DatabaseManager recorded;
    ASSERT_TRUE(recorded.open((folder.path() / "recorded.db").string()));
    ASSERT_TRUE(recorded.migrate());
    // The same history goes through the normal saving path. Its derived tables are the measure for
    // those that the migration filled from the old rows.
    for (const ScanResult& r : history()) ASSERT_TRUE(recorded.saveScanResult(r));
    recorded.close();

    RawDatabase migrated(oldFile());
    RawDatabase byResult(folder.path() / "recorded.db");
    const std::string hostTimeIndex =
        "SELECT name FROM pragma_index_info('idx_scan_results_host_time_status') ORDER BY seqno;";
    EXPECT_EQ(migrated.rows(hostTimeIndex), byResult.rows(hostTimeIndex));
    EXPECT_EQ(migrated.rows(hostTimeIndex),
              (std::vector<std::vector<std::string>>{{"hostname"}, {"scanned_at"}, {"status"}}));
    EXPECT_EQ(migrated.number("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_scan_results_host_time';"), 0)
        << "the older index is dropped";
    // A host's uptime since a moment is counted from the index alone.
    EXPECT_EQ(migrated
                  .rows("EXPLAIN QUERY PLAN SELECT COUNT(*), SUM(CASE WHEN status = 0 THEN 1 ELSE 0 END) "
                        "FROM scan_results WHERE hostname = 'x' AND scanned_at >= 5;")
                  .back()
                  .back(),
              "SEARCH scan_results USING COVERING INDEX idx_scan_results_host_time_status (hostname=? AND scanned_at>?)");
    // Loading the targets looks up each one's services by host name.
    EXPECT_EQ(migrated.rows("SELECT name FROM pragma_index_info('idx_target_services_hostname');"),
              (std::vector<std::vector<std::string>>{{"hostname"}}));
    // The last column of the last plan row is its text. A sort would appear there as a step of its
    // own; none is needed, because index entries with the same host name are already in the order
    // of id.
    EXPECT_EQ(migrated.rows("EXPLAIN QUERY PLAN SELECT svc_name FROM target_services WHERE hostname = 'x' ORDER BY id;")
                  .back()
                  .back(),
              "SEARCH target_services USING INDEX idx_target_services_hostname (hostname=?)");
    const std::string daily = "SELECT * FROM scan_daily ORDER BY hostname, svc_name, day;";
    const auto filled = migrated.rows(daily);
    // Two empty tables would be equal as well, so the filled one must first prove to have content.
    EXPECT_GT(filled.size(), 20u);
    EXPECT_EQ(filled, byResult.rows(daily));
    // Every newest time in this history is unique, so both ways pick the same row.
    const std::string latest = "SELECT * FROM latest_scan_results ORDER BY hostname, svc_name;";
    // Two hosts with two services each make four latest rows.
    EXPECT_EQ(migrated.rows(latest).size(), 4u);
    EXPECT_EQ(migrated.rows(latest), byResult.rows(latest));
}

}  // namespace

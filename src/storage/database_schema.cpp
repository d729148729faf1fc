/*
 * Brings a database file up to the current layout and fills it with starting data. migrate creates
 * the missing tables, adds later columns, drops a retired index and then rebuilds the derived
 * tables from the history if they are empty. The seeding methods insert the service catalogue and
 * the demo targets and need those tables and columns in place, so migrate has to come first. The
 * public methods lock mutex_ themselves, and migrate calls createSchema while holding it, which
 * relies on a re-entrant lock.
 */
#include <sqlite3.h>

#include "logging/logger.h"
#include "probing/well_known_udp_services.h"
#include "storage/database_manager.h"

namespace {

// IF NOT EXISTS lets this run on any file, but it also means that a change to a table here never
// reaches a file that already has it; such a column belongs in kAddedColumns. Some columns exist
// only there, for example targets.enabled, so new files need that step as well. The cascades
// remove a target's services and overrides and work only while foreign keys are enabled on the
// connection. The result, roll-up and outage tables have no foreign key, so deleting a target does
// not cascade to them.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS targets (
  hostname    TEXT PRIMARY KEY,
  ip_address  TEXT NOT NULL DEFAULT '',
  description TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS target_services (
  id                   INTEGER PRIMARY KEY AUTOINCREMENT,
  hostname             TEXT NOT NULL,
  svc_name             TEXT NOT NULL DEFAULT '',
  protocol             TEXT NOT NULL DEFAULT 'ICMP',
  port                 INTEGER NOT NULL DEFAULT 0,
  http_expected_status INTEGER NOT NULL DEFAULT 200,
  FOREIGN KEY (hostname) REFERENCES targets(hostname) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_target_services_hostname ON target_services (hostname);
CREATE TABLE IF NOT EXISTS target_http_overrides (
  hostname        TEXT NOT NULL,
  svc_name        TEXT NOT NULL,
  expected_status INTEGER NOT NULL,
  PRIMARY KEY (hostname, svc_name),
  FOREIGN KEY (hostname) REFERENCES targets(hostname) ON DELETE CASCADE
);
CREATE TABLE IF NOT EXISTS services (
  id                   INTEGER PRIMARY KEY AUTOINCREMENT,
  svc_name             TEXT NOT NULL DEFAULT '',
  protocol             TEXT NOT NULL DEFAULT 'ICMP',
  port                 INTEGER NOT NULL DEFAULT 0,
  http_expected_status INTEGER NOT NULL DEFAULT 200,
  is_default           INTEGER NOT NULL DEFAULT 0,
  UNIQUE(protocol, port)
);
CREATE TABLE IF NOT EXISTS scan_results (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  hostname   TEXT NOT NULL,
  svc_name   TEXT NOT NULL,
  protocol   TEXT NOT NULL DEFAULT 'ICMP',
  port       INTEGER NOT NULL DEFAULT 0,
  status     INTEGER NOT NULL DEFAULT 0,
  latency_ms INTEGER NOT NULL DEFAULT -1,
  scanned_at INTEGER NOT NULL,
  details    TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_scan_results_lookup ON scan_results (hostname, svc_name, scanned_at);
CREATE INDEX IF NOT EXISTS idx_scan_results_host_time_status ON scan_results (hostname, scanned_at, status);
CREATE TABLE IF NOT EXISTS latest_scan_results (
  hostname   TEXT NOT NULL,
  svc_name   TEXT NOT NULL,
  protocol   TEXT NOT NULL DEFAULT 'ICMP',
  port       INTEGER NOT NULL DEFAULT 0,
  status     INTEGER NOT NULL DEFAULT 0,
  latency_ms INTEGER NOT NULL DEFAULT -1,
  scanned_at INTEGER NOT NULL,
  details    TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (hostname, svc_name)
);
CREATE TABLE IF NOT EXISTS scan_daily (
  hostname          TEXT NOT NULL,
  svc_name          TEXT NOT NULL,
  day               INTEGER NOT NULL,
  total             INTEGER NOT NULL DEFAULT 0,
  available         INTEGER NOT NULL DEFAULT 0,
  timeouts          INTEGER NOT NULL DEFAULT 0,
  refused           INTEGER NOT NULL DEFAULT 0,
  errors            INTEGER NOT NULL DEFAULT 0,
  lat_min           INTEGER,
  lat_max           INTEGER,
  lat_sum           INTEGER NOT NULL DEFAULT 0,
  lat_count         INTEGER NOT NULL DEFAULT 0,
  last_available_at INTEGER NOT NULL DEFAULT 0,
  last_scanned_at   INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (hostname, svc_name, day)
);
CREATE TABLE IF NOT EXISTS outages (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  hostname      TEXT NOT NULL,
  svc_name      TEXT NOT NULL,
  protocol      TEXT NOT NULL DEFAULT 'ICMP',
  port          INTEGER NOT NULL DEFAULT 0,
  started_at    INTEGER NOT NULL,
  ended_at      INTEGER,
  failed_checks INTEGER NOT NULL DEFAULT 0,
  status        INTEGER NOT NULL DEFAULT 1,
  reason        TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_outages_started ON outages (started_at);
CREATE INDEX IF NOT EXISTS idx_outages_service ON outages (hostname, svc_name, started_at);
)SQL";

// The uptime queries read every probe of a host since a moment; with the status in
// the index they never touch the table. Every query the older index served finds its
// columns at the front of this one.
constexpr const char* kRetiredIndex = "DROP INDEX IF EXISTS idx_scan_results_host_time;";

// Columns added after the first layout. On an up-to-date file each one fails,
// which is the expected case.
constexpr const char* kAddedColumns[] = {
    "ALTER TABLE targets ADD COLUMN enabled     INTEGER NOT NULL DEFAULT 1;",
    "ALTER TABLE targets ADD COLUMN scan_period INTEGER NOT NULL DEFAULT 0;",
    "ALTER TABLE targets ADD COLUMN alarm_mode  INTEGER NOT NULL DEFAULT -1;",
    "ALTER TABLE targets ADD COLUMN group_name  TEXT    NOT NULL DEFAULT '';",
    "ALTER TABLE services ADD COLUMN http_expected_status INTEGER NOT NULL DEFAULT 200;",
    "ALTER TABLE target_services ADD COLUMN http_expected_status INTEGER NOT NULL DEFAULT 200;",
    "ALTER TABLE scan_results ADD COLUMN details TEXT NOT NULL DEFAULT '';",
    "ALTER TABLE latest_scan_results ADD COLUMN reason TEXT NOT NULL DEFAULT '';",
    // 0: every address of the host (the only behaviour of files written before it).
    "ALTER TABLE targets ADD COLUMN address_family INTEGER NOT NULL DEFAULT 0;",
    // NULL: no certificate seen; -1: one without a usable end.
    "ALTER TABLE latest_scan_results ADD COLUMN cert_expires_at INTEGER;",
};

// The join picks the newest history row of each service. Two rows can share that time: with rows
// at 100, 250 and 250 both of the last ones match, and the outer GROUP BY reduces them to one.
// Without it the second would violate the primary key and the whole insert would fail. The reason
// and the certificate end are not in the history and keep their column defaults.
constexpr const char* kBackfillLatest =
    "INSERT INTO latest_scan_results "
    "  (hostname, svc_name, protocol, port, status, latency_ms, scanned_at, details) "
    "SELECT s.hostname, s.svc_name, s.protocol, s.port, s.status, s.latency_ms, s.scanned_at, s.details "
    "FROM scan_results s "
    "JOIN (SELECT hostname, svc_name, MAX(scanned_at) AS mx FROM scan_results "
    "      GROUP BY hostname, svc_name) m "
    "  ON m.hostname = s.hostname AND m.svc_name = s.svc_name AND m.mx = s.scanned_at "
    "GROUP BY s.hostname, s.svc_name;";

// The same rules as the per-result roll-up, so both ways of building the table agree.
constexpr const char* kBackfillDaily =
    "INSERT INTO scan_daily "
    "  (hostname, svc_name, day, total, available, timeouts, refused, errors, "
    "   lat_min, lat_max, lat_sum, lat_count, last_available_at, last_scanned_at) "
    "SELECT hostname, svc_name, scanned_at / 86400, "
    "  COUNT(*), "
    "  SUM(CASE WHEN status = 0 THEN 1 ELSE 0 END), "
    "  SUM(CASE WHEN status = 1 THEN 1 ELSE 0 END), "
    "  SUM(CASE WHEN status = 2 THEN 1 ELSE 0 END), "
    "  SUM(CASE WHEN status = 3 THEN 1 ELSE 0 END), "
    "  MIN(CASE WHEN status = 0 AND latency_ms >= 0 THEN latency_ms END), "
    "  MAX(CASE WHEN status = 0 AND latency_ms >= 0 THEN latency_ms END), "
    "  COALESCE(SUM(CASE WHEN status = 0 AND latency_ms >= 0 THEN latency_ms END), 0), "
    "  SUM(CASE WHEN status = 0 AND latency_ms >= 0 THEN 1 ELSE 0 END), "
    "  COALESCE(MAX(CASE WHEN status = 0 THEN scanned_at END), 0), "
    "  MAX(scanned_at) "
    "FROM scan_results GROUP BY hostname, svc_name, scanned_at / 86400;";

// One row of the built-in catalogue. Rows are told apart by protocol and port, not by name, so
// HTTP on 80 as a plain TCP check and as an HTTP probe can stand side by side.
struct DefaultService {
    const char* name;
    Protocol protocol;
    std::uint16_t port;
    bool isDefault;
};

// Seeded before the UDP rows, which are the well-known UDP services whose payloads
// the UDP probe knows.
constexpr DefaultService kDefaultServices[] = {
    {"ICMP Ping", Protocol::ICMP, 0, true},     {"FTP", Protocol::TCP, 21, true},
    {"SSH", Protocol::TCP, 22, true},           {"SMTP", Protocol::TCP, 25, true},
    {"HTTP", Protocol::TCP, 80, true},          {"POP3", Protocol::TCP, 110, true},
    {"HTTPS", Protocol::TCP, 443, true},        {"HTTP Probe", Protocol::HTTP, 80, false},
    {"HTTPS Probe", Protocol::HTTPS, 443, false},
};

}  // namespace

// Creates what is missing and leaves existing tables as they are. On its own it does not give a
// usable layout for saving results, since the latest upsert also writes columns that migrate adds.
bool DatabaseManager::createSchema() {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    if (!exec(kSchema)) {
        log(LogLevel::Error, "Failed to create database tables: %s", lastError().c_str());
        return false;
    }
    log(LogLevel::Info, "Database schema initialized");
    return true;
}

// The order matters: the ALTER statements need the tables, the old index goes only after its wider
// replacement exists, and the backfill reads the finished tables. Only a closed database or a
// failed createSchema makes this return false; the later steps do not stop the start.
bool DatabaseManager::migrate() {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    if (!createSchema()) return false;
    // Results are ignored on purpose, because SQLite has no IF NOT EXISTS for columns and a
    // duplicate column shows up as an error.
    for (const char* statement : kAddedColumns) sqlite3_exec(db_, statement, nullptr, nullptr, nullptr);
    // A leftover index costs space and write time but changes no query result, so a warning is
    // enough.
    if (!exec(kRetiredIndex)) log(LogLevel::Warn, "Could not drop an unused index: %s", lastError().c_str());
    backfillDerivedTables();
    return true;
}

// Files written before the two derived tables existed have history but no
// latest or daily rows; a failed fill leaves its table empty and is tried again at
// the next start.
void DatabaseManager::backfillDerivedTables() {
    // An empty derived table beside a non-empty history is the sign that a fill is due. A new file
    // has neither and skips the work, and once recording has put a row in the table the fill no
    // longer runs. Each fill is a single INSERT, which SQLite applies completely or not at all.
    if (tableIsEmpty("latest_scan_results") && !tableIsEmpty("scan_results")) {
        log(LogLevel::Info, "Backfilling latest_scan_results from scan history...");
        if (!exec(kBackfillLatest)) log(LogLevel::Error, "latest_scan_results backfill failed: %s", lastError().c_str());
    }
    // Checked apart from the table above, so a failure there does not hold back the roll-up.
    if (tableIsEmpty("scan_daily") && !tableIsEmpty("scan_results")) {
        log(LogLevel::Info, "Backfilling scan_daily from scan history...");
        if (!exec(kBackfillDaily)) log(LogLevel::Error, "scan_daily backfill failed: %s", lastError().c_str());
    }
}

// Can run at every start, as the unique protocol and port pair keeps existing rows from being
// doubled. True means that the database was open, not that rows were added.
bool DatabaseManager::seedDefaultServices() {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    // INSERT OR IGNORE: a seeded row the user renamed keeps its name, one the user
    // removed comes back.
    for (const DefaultService& row : kDefaultServices)
        insertService(Service(row.name, row.protocol, row.port, row.isDefault, 200));
    // UDP entries come from the probe's own list, so a service added there appears in the
    // catalogue without a change here.
    for (const WellKnownUdpService& udp : WellKnownUdpServices())
        insertService(Service(udp.name, Protocol::UDP, udp.port, true, 200));
    log(LogLevel::Info, "Default services seeded");
    return true;
}

// Returns true only when the demo hosts were stored in this call. A list that already has a target
// gives false as well, so false is not necessarily an error.
bool DatabaseManager::seedDemoTargets() {
    // Held from the emptiness check to the commit, so no other user of this lock can add a target
    // in between.
    std::lock_guard lock(mutex_);
    if (!db_ || !tableIsEmpty("targets")) return false;
    // One transaction: a start killed part-way must not leave some of the hosts for
    // good, since a non-empty list is never seeded again.
    if (!exec("BEGIN IMMEDIATE;")) return false;
    for (const char* hostname : kDemoHostnames) {
        Target target;
        target.hostname = hostname;
        target.description = kDemoTargetDescription;
        target.services = {Service("ICMP Ping", Protocol::ICMP, 0, true, 200),
                           Service("HTTPS", Protocol::TCP, 443, true, 200)};
        if (!saveTarget(target)) {
            exec("ROLLBACK;");
            return false;
        }
    }
    // A failed COMMIT can leave the transaction open, and the next BEGIN on this connection would
    // then fail; the ROLLBACK closes it.
    if (!exec("COMMIT;")) {
        exec("ROLLBACK;");
        return false;
    }
    log(LogLevel::Info, "Demo targets seeded");
    return true;
}

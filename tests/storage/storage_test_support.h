/*
 * Gives the storage tests their common ground: a fixture that opens and migrates a fresh database,
 * a raw SQLite connection to the same file, and small builders for the values that get stored. A
 * test usually writes through the manager and checks through RawDatabase, or the other way round.
 * Most SQL errors on the raw connection are recorded as non-fatal test failures, so the test is
 * marked as failed but runs on.
 */
#pragma once

// A database file in a temporary folder, a second plain connection to look at its
// rows, and the log lines written meanwhile.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/logger.h"
#include "storage/database_manager.h"
#include "support/log_capture.h"
#include "support/program_runner.h"

namespace storagetest {

using testsupport::LogCapture;

// A plain connection for checking and preparing rows behind the manager's back.
class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
        // The manager may hold a lock on the same file; SQLite then retries for up to 5 s before
        // it reports the database as busy.
        sqlite3_busy_timeout(db_, 5000);
    }
    // sqlite3_close refuses while statements are still open, which is why the methods below
    // finalize theirs.
    ~RawDatabase() { sqlite3_close(db_); }
    // A copy would share the handle, and both destructors would close it.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        // The SQL may hold several statements separated by semicolons. SQLite allocates the
        // message, so it has to be released with sqlite3_free.
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "");
            sqlite3_free(error);
        }
    }
    // Each row with its columns as text; NULL is "NULL".
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        std::vector<std::vector<std::string>> result;
        sqlite3_stmt* statement = nullptr;
        // Compiles only the first statement in the text; use exec for several.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return result;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = sqlite3_column_text(statement, i);
                // SQLite's text pointer lasts only until the next step or finalize, so the text is
                // copied into the row here.
                row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            result.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return result;
    }
    // A history row as an older version wrote it (no details column).
    void insertHistory(const ScanResult& r) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_,
                           "INSERT INTO scan_results (hostname, svc_name, protocol, port, status, latency_ms, "
                           "scanned_at) VALUES (?, ?, ?, ?, ?, ?, ?);",
                           -1, &statement, nullptr);
        // Parameters are numbered from 1, in the order of the column list above. SQLITE_TRANSIENT
        // makes SQLite take its own copy of the text.
        sqlite3_bind_text(statement, 1, r.hostname.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, r.serviceName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 3, protocolName(r.protocol), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 4, r.port);
        sqlite3_bind_int(statement, 5, static_cast<int>(r.status));
        sqlite3_bind_int64(statement, 6, r.latencyMs);
        sqlite3_bind_int64(statement, 7, r.scannedAt);
        // An INSERT returns no rows, so success is SQLITE_DONE and not SQLITE_ROW.
        if (sqlite3_step(statement) != SQLITE_DONE) ADD_FAILURE() << sqlite3_errmsg(db_);
        sqlite3_finalize(statement);
    }
    // The first column of the first row, or an empty string when the query gives no rows.
    std::string scalar(const std::string& sql) {
        const auto all = rows(sql);
        return all.empty() || all.front().empty() ? "" : all.front().front();
    }
    // For queries that surely give a whole number, such as COUNT(*): std::stoll throws on an empty
    // string and on "NULL".
    long long number(const std::string& sql) { return std::stoll(scalar(sql)); }

private:
    sqlite3* db_ = nullptr;
};

// A fresh database file, opened and brought up to date as a start does.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The capture is shared by the whole process, so lines from an earlier test would
        // otherwise still be there.
        LogCapture::process().clear();
        // A fatal failure in SetUp keeps the test body from running on a database that did not
        // open or migrate.
        ASSERT_TRUE(db->open(path().string()));
        ASSERT_TRUE(db->migrate());
    }
    std::filesystem::path path() const { return folder.path() / "skerrywatch.db"; }
    LogCapture& logs() { return LogCapture::process(); }

    // Declared before db, because members are destroyed in reverse order: the fixture lets go of
    // the manager while the folder still exists.
    testsupport::TempDir folder;
    std::shared_ptr<DatabaseManager> db = std::make_shared<DatabaseManager>();
};

inline Service service(const std::string& name, Protocol protocol, std::uint16_t port, std::int32_t status = 200) {
    return Service(name, protocol, port, false, status);
}

inline Target target(const std::string& hostname, std::vector<Service> services = {}) {
    Target t;
    t.hostname = hostname;
    t.services = std::move(services);
    return t;
}

// Pass -1 as the latency of a probe without one. Tests that read rows back rely on the defaults,
// TCP and port 80; details is left as ScanResult sets it.
inline ScanResult result(const std::string& host, const std::string& serviceName, ProbeStatus status,
                         std::int64_t latencyMs, std::int64_t scannedAt, Protocol protocol = Protocol::TCP,
                         std::uint16_t port = 80) {
    ScanResult r;
    r.hostname = host;
    r.serviceName = serviceName;
    r.protocol = protocol;
    r.port = port;
    r.status = status;
    r.latencyMs = latencyMs;
    r.scannedAt = scannedAt;
    return r;
}

}  // namespace storagetest

#pragma once

// Counts rows through a connection of its own, read-only, so that a test can look at
// a database file while the program or a manager still has it open.

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace testsupport {

// The number of rows of `table` (optionally narrowed by a WHERE clause); -1 when the
// file or the query fails.
inline int rowCount(const std::filesystem::path& database, const std::string& table,
                    const std::string& where = "") {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        std::string sql = "SELECT COUNT(*) FROM " + table;
        if (!where.empty()) sql += " WHERE " + where;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

}  // namespace testsupport

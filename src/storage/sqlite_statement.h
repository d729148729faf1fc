#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

// A borrowed, cached prepared statement for the span of one use: it is reset and
// its bindings cleared when the object goes, so the next use starts clean and no
// read stays open on the connection.
class SqliteStatement {
public:
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
    ~SqliteStatement() {
        if (statement_) {
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
        }
    }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }

    void bind(int index, const std::string& text) {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }
    void bindNull(int index) { sqlite3_bind_null(statement_, index); }
    // Binds by name; a name the statement does not contain is skipped.
    template <typename Value>
    void bindNamed(const char* name, const Value& value) {
        if (const int index = sqlite3_bind_parameter_index(statement_, name); index > 0) bind(index, value);
    }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(statement_); }
    bool run() { return step() == SQLITE_DONE; }

    bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::int64_t int64(int column) const { return sqlite3_column_int64(statement_, column); }
    std::int32_t int32(int column) const { return sqlite3_column_int(statement_, column); }
    std::optional<std::int64_t> optionalInt64(int column) const {
        if (isNull(column)) return std::nullopt;
        return int64(column);
    }
    std::string text(int column) const {
        const auto* bytes = sqlite3_column_text(statement_, column);
        if (!bytes) return {};
        return std::string(reinterpret_cast<const char*>(bytes),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    }

private:
    sqlite3_stmt* statement_;
};

#pragma once

#include <memory>
#include <string>

class DatabaseManager;

// The hosts-and-services file: the whole service catalogue and every target of the
// database in one JSON object, to carry them to another machine or keep a copy.
// Both operations return false and set `error` to a short reason on failure; the
// caller words the message around it. Neither shows a window.

// Writes the database's catalogue and targets to `path` (UTF-8). The file is
// replaced only when the new one has been written completely.
bool writeHostsFile(const std::string& path, const std::shared_ptr<DatabaseManager>& database, std::string& error);

// Reads and checks the whole file first, then replaces every target and the whole
// catalogue of the database with it in one transaction; on any failure the database
// stays as it was. The scan history is kept.
bool readHostsFile(const std::string& path, const std::shared_ptr<DatabaseManager>& database, std::string& error);
